#pragma once
// Numbers of persons and relationships: 1 to 65534, 0 means none everywhere.
#include <cstdint>

namespace norv {

using PersonNo = std::uint16_t;
using RelNo = std::uint16_t;

inline constexpr unsigned MaxPersonNo = 65534;
inline constexpr unsigned MaxRelNo = 65534;

}  // namespace norv
