#pragma once
// The extras inside the GEN file. After the relationships comes a run of 5-byte units of
// kind "X", each carrying 4 bytes of the extras. Readers that know only persons and
// relationships skip a unit of another kind 5 bytes at a time, so they load the same
// records and pass over the extras.
//
// The units' bytes, one after the other, are the payload: a 16-byte frame ("NVXS", the
// format's version, the body's length and the body's CRC-32, each 4 bytes little-endian),
// then the body, then zero bytes up to a whole unit. The body holds the table of the tags
// its lines use, the file records, the persons' extras and the relationships' extras;
// counts, numbers and lengths are unsigned LEB128 numbers, texts their length and their
// bytes. A line is its tag's number in the table, a flags byte (value, pointer kind,
// number, key, sub-lines), then only the parts it has.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/extras.h"

namespace norv {

inline constexpr char ExtrasUnitKind = 'X';
inline constexpr std::size_t ExtrasUnitPayload = 4;
inline constexpr std::uint32_t ExtrasFormatVersion = 1;

// The payload for the store's extras: frame, body and padding; empty for an empty store.
std::string EncodeExtrasPayload(const ExtrasStore& extras);
// The body alone, and a body put into its frame (with padding).
std::string EncodeExtrasBody(const ExtrasStore& extras);
std::string FrameExtrasBody(std::string_view body);

// Reads a payload into out (which must be empty). On damage (cut, wrong length, check value
// or version, a body that does not hold together) returns false with the reason in words
// for the user, and leaves out empty.
bool DecodeExtrasPayload(std::string_view payload, ExtrasStore& out, std::string& problem);
// Reads a body without its frame, the same way.
bool DecodeExtrasBody(std::string_view body, ExtrasStore& out, std::string& problem);

}  // namespace norv
