#pragma once
// The GEN file: a 75-byte header followed by every person and relationship record as
// packed in memory. Stream forms for reading and writing, file forms that add the
// backup rotation, the read-only check and the messages to the user.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"
#include "storage/session.h"

namespace norv {

// What a load skipped or repaired in a damaged file, one line per case, in words for the
// user ("Person record 0 skipped: number out of range").
struct GenLoadReport {
  std::vector<std::string> Problems;
};

enum class GenReadResult { Loaded, NotGen };

// Reads the header, the records and the extras (see storage/gen_extras.h) into an already
// reset store. NotGen when the header is not a GEN header or the input is shorter than it;
// the store is then left as it was passed in (empty). Damaged records are skipped or
// repaired and listed in report; damaged extras are not loaded, which report says too.
GenReadResult ReadGen(std::istream& in, Session& s, GenLoadReport& report);

// Writes the header (with the current person and relationship put into it first) and
// every record, persons then relationships, in number order, then the extras' units if
// there are extras.
void WriteGen(std::ostream& out, Session& s);

// Why the file cannot be loaded, in the words LoadGenFile shows (missing, not a file,
// read-only, not a GEN file); empty when it can. Reads only the header, changes nothing.
std::string GenFileProblem(const std::string& file);

// Reads the file named by s.CurrentFileName (the caller has reset the store and set the
// name). Shows the errors and, when something was skipped or repaired, a summary.
// Returns true when the file was loaded. A failed load leaves no file open.
bool LoadGenFile(Session& s, platform::Prompts& prompts, GenLoadReport* report = nullptr);

// Writes the store to s.CurrentFileName with its extension changed to ".GEN", keeping
// the previous file as ".BAK". Returns true when saved (DataChanged is then cleared);
// a failure is shown and leaves the old file, the old backup and DataChanged as they were.
// When the file was changed on disk since this session read it (another window or
// program saved it), asks first; No saves nothing.
bool SaveGenFile(Session& s, platform::Prompts& prompts);

// Writes only the 75 header bytes over the start of the existing file; silent when the
// file cannot be written, and leaves a file alone that someone else changed meanwhile.
void SaveGenHeader(Session& s);

// The header as its 75 file bytes, and back; DecodeGenHeader returns false (and leaves h
// as it was) unless the bytes carry the kind, version and tag of a GEN file.
std::string EncodeGenHeader(const GenHeader& h);
bool DecodeGenHeader(std::string_view bytes, GenHeader& h);

// The stamp of a file as it is on disk now; an empty stamp when it does not exist.
FileStamp StampOf(const std::string& path);

inline constexpr const char* ChangedOnDiskCaption = "Warning";
// The question before a save over a file that changed on disk since it was read here.
std::string ChangedOnDiskQuestion(const std::string& path);

// "Not a GEN file" naming the file (a path of the file system, UTF-8).
std::string NotGenFileMessage(const std::string& path);

// path with its extension (the part after the last dot of the file name, if any)
// replaced by ext, which includes its dot: ChangeExtension("a/B.TXT", ".BAK") == "a/B.BAK".
std::string ChangeExtension(std::string_view path, std::string_view ext);

}  // namespace norv
