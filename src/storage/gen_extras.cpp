#include "storage/gen_extras.h"

#include <zlib.h>

#include <limits>
#include <unordered_map>
#include <vector>

namespace norv {

namespace {

constexpr std::string_view Magic = "NVXS";
constexpr std::size_t FrameSize = 16;
// The fewest bytes a line takes in the body: its tag's number and its flags. Counts are
// checked against it before anything is reserved, so that a damaged count cannot ask for
// more memory than the file holds.
constexpr std::size_t MinLineSize = 2;

// A line's flags: what follows its tag's number. Bits 1 to 3 hold its pointer kind.
constexpr std::uint8_t HasValue = 1u << 0;
constexpr int PointerShift = 1;
constexpr std::uint8_t PointerBits = 7u << PointerShift;
constexpr std::uint8_t HasNumber = 1u << 4;
constexpr std::uint8_t HasKey = 1u << 5;
constexpr std::uint8_t HasSub = 1u << 6;
constexpr std::uint8_t UnknownFlags = 1u << 7;

// The tags of a store, each once, numbered in the order they are first met: the body names
// a line's tag by its number (a family's extras are a few dozen tags on many lines).
class TagTable {
 public:
  // The tag's number, a new one for a tag not met before.
  std::uint32_t Number(std::string_view tag) {
    const auto [at, added] = index_.try_emplace(tag, static_cast<std::uint32_t>(tags_.size()));
    if (added) tags_.push_back(tag);
    return at->second;
  }
  const std::vector<std::string_view>& Tags() const { return tags_; }

 private:
  std::vector<std::string_view> tags_;
  std::unordered_map<std::string_view, std::uint32_t> index_;
};

std::uint32_t Crc32(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt: feed a large body in pieces.
  while (!bytes.empty()) {
    const auto take = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), take);
    bytes.remove_prefix(take);
  }
  return static_cast<std::uint32_t>(crc);
}

void PutWord32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t Word32At(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

class BodyWriter {
 public:
  BodyWriter(std::string& out, TagTable& tags) : out_(out), tags_(tags) {}

  void Number(std::uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<char>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
  }
  void Text(std::string_view t) {
    Number(t.size());
    out_.append(t);
  }
  // Its tag's number and its flags, then only what it has: value, number, key, sub-lines.
  void Line(const ExtraLine& l) {
    Number(tags_.Number(l.Tag));
    std::uint8_t flags = static_cast<std::uint8_t>(static_cast<unsigned>(l.Pointer) << PointerShift);
    if (!l.Value.empty()) flags |= HasValue;
    if (l.Number != 0) flags |= HasNumber;
    if (!l.Key.empty()) flags |= HasKey;
    if (!l.Sub.empty()) flags |= HasSub;
    out_.push_back(static_cast<char>(flags));
    if (flags & HasValue) Text(l.Value);
    if (flags & HasNumber) Number(l.Number);
    if (flags & HasKey) Text(l.Key);
    if (flags & HasSub) Lines(l.Sub);
  }
  void Lines(const std::vector<ExtraLine>& lines) {
    Number(lines.size());
    for (const auto& l : lines) Line(l);
  }
  void Record(const RecordExtras& e) {
    Lines(e.Facts);
    Number(e.Originals.size());
    for (const auto& o : e.Originals) {
      Number(o.Fields.size());
      for (const auto& f : o.Fields) {
        Number(static_cast<std::uint32_t>(f.Field));
        Text(f.Value);
      }
      Line(o.Line);
    }
    Number(e.Texts.size());
    for (const auto& t : e.Texts) {
      Number(static_cast<std::uint32_t>(t.Field));
      Text(t.StandIn);
      Text(t.Text);
    }
  }

 private:
  std::string& out_;
  TagTable& tags_;
};

// Reads the body; the first fault (in words: "a count is out of range") ends the reading and is kept in words.
class BodyReader {
 public:
  explicit BodyReader(std::string_view body) : b_(body) {}

  bool Failed() const { return !problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  bool AtEnd() const { return at_ == b_.size(); }
  void Fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
  }

  std::uint64_t Number() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= b_.size()) {
        Fail("it ends inside a number");
        return 0;
      }
      const auto byte = static_cast<std::uint8_t>(b_[at_++]);
      v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return v;
    }
    Fail("a number is too long");
    return 0;
  }
  // A number no larger than max.
  std::uint64_t Number(std::uint64_t max, const char* what) {
    const std::uint64_t v = Number();
    if (v > max) {
      Fail(std::string(what) + " is out of range");
      return 0;
    }
    return v;
  }
  // A count of things each at least minSize bytes long.
  std::size_t Count(std::size_t minSize) {
    return static_cast<std::size_t>(Number((b_.size() - at_) / minSize, "a count"));
  }
  std::string Text() {
    const auto n = static_cast<std::size_t>(Number(b_.size() - at_, "a text's length"));
    if (Failed()) return {};
    std::string t(b_.substr(at_, n));
    at_ += n;
    return t;
  }
  std::uint8_t Byte() {
    if (at_ >= b_.size()) {
      Fail("it ends inside a line");
      return 0;
    }
    return static_cast<std::uint8_t>(b_[at_++]);
  }

  // The table of tags that comes first.
  void Tags() {
    tags_.resize(Count(1));
    for (auto& t : tags_) {
      t = Text();
      if (Failed()) return;
    }
  }

  void Line(ExtraLine& l, int depth) {
    if (depth > MaxExtraDepth) {
      Fail("its lines nest more than " + std::to_string(MaxExtraDepth) + " deep");
      return;
    }
    const std::uint64_t tag = Number();
    if (Failed()) return;
    if (tag >= tags_.size()) {
      Fail("a line's tag is not in the table of tags");
      return;
    }
    l.Tag = tags_[static_cast<std::size_t>(tag)];
    const std::uint8_t flags = Byte();
    if (flags & UnknownFlags) Fail("a line's flags are unknown");
    const unsigned pointer = (flags & PointerBits) >> PointerShift;
    if (pointer > static_cast<unsigned>(ExtraPointer::Void)) Fail("a line's pointer kind is unknown");
    l.Pointer = static_cast<ExtraPointer>(pointer);
    if (flags & HasValue) l.Value = Text();
    if (flags & HasNumber)
      l.Number = static_cast<std::uint16_t>(Number(std::max(MaxPersonNo, MaxRelNo), "a record number"));
    if ((l.Pointer == ExtraPointer::Person || l.Pointer == ExtraPointer::Relationship) &&
        l.Number == 0)
      Fail("a line points to record 0");
    if (flags & HasKey) l.Key = Text();
    if (flags & HasSub) Lines(l.Sub, depth + 1);
  }
  void Lines(std::vector<ExtraLine>& lines, int depth) {
    const std::size_t n = Count(MinLineSize);
    if (Failed()) return;
    lines.resize(n);
    for (auto& l : lines) {
      Line(l, depth);
      if (Failed()) return;
    }
  }
  // A field number as the writer wrote it: any int, as its 32 bits.
  int Field() {
    const auto bits = static_cast<std::uint32_t>(Number(std::numeric_limits<std::uint32_t>::max(), "a field number"));
    return static_cast<int>(static_cast<std::int32_t>(bits));
  }
  void Record(RecordExtras& e) {
    Lines(e.Facts, 1);
    // An original is at least its field count and a line.
    const std::size_t originals = Count(1 + MinLineSize);
    if (Failed()) return;
    e.Originals.resize(originals);
    for (auto& o : e.Originals) {
      o.Fields.resize(Count(2));
      for (auto& f : o.Fields) {
        f.Field = Field();
        f.Value = Text();
      }
      Line(o.Line, 1);
      if (Failed()) return;
    }
    e.Texts.resize(Count(3));
    for (auto& t : e.Texts) {
      t.Field = Field();
      t.StandIn = Text();
      t.Text = Text();
      if (Failed()) return;
    }
  }

 private:
  std::string_view b_;
  std::size_t at_ = 0;
  std::string problem_;
  std::vector<std::string> tags_;
};

}  // namespace

namespace {

void EncodeBodyInto(std::string& out, const ExtrasStore& extras) {
  // The lines go first into a piece of their own, which finds the tags on the way; the
  // table of tags is then put before them.
  TagTable tags;
  std::string lines;
  BodyWriter w(lines, tags);
  w.Number(extras.FileRecords().size());
  for (const auto& r : extras.FileRecords()) w.Line(r);
  const auto persons = extras.PersonsWithExtras();
  w.Number(persons.size());
  for (PersonNo n : persons) {
    w.Number(n);
    w.Record(*extras.Person(n));
  }
  const auto relationships = extras.RelationshipsWithExtras();
  w.Number(relationships.size());
  for (RelNo n : relationships) {
    w.Number(n);
    w.Record(*extras.Relationship(n));
  }
  BodyWriter head(out, tags);
  head.Number(tags.Tags().size());
  for (std::string_view t : tags.Tags()) head.Text(t);
  out += lines;
}

// Puts the frame before the body that follows FrameSize bytes kept free at the start of
// out, and pads it to whole units.
void Frame(std::string& out) {
  const std::string_view body = std::string_view(out).substr(FrameSize);
  std::string frame(Magic);
  PutWord32(frame, ExtrasFormatVersion);
  PutWord32(frame, static_cast<std::uint32_t>(body.size()));
  PutWord32(frame, Crc32(body));
  out.replace(0, FrameSize, frame);
  out.resize((out.size() + ExtrasUnitPayload - 1) / ExtrasUnitPayload * ExtrasUnitPayload, '\0');
}

}  // namespace

std::string EncodeExtrasBody(const ExtrasStore& extras) {
  std::string out;
  EncodeBodyInto(out, extras);
  return out;
}

std::string EncodeExtrasPayload(const ExtrasStore& extras) {
  if (extras.Empty()) return {};
  std::string out(FrameSize, '\0');
  EncodeBodyInto(out, extras);
  Frame(out);
  return out;
}

std::string FrameExtrasBody(std::string_view body) {
  std::string out(FrameSize, '\0');
  out += body;
  Frame(out);
  return out;
}

bool DecodeExtrasBody(std::string_view body, ExtrasStore& out, std::string& problem) {
  BodyReader r(body);
  ExtrasStore x;
  r.Tags();
  std::vector<ExtraLine>& files = x.EditFileRecords();
  files.resize(r.Failed() ? 0 : r.Count(MinLineSize));
  for (auto& l : files) {
    r.Line(l, 0);
    if (r.Failed()) break;
  }
  // Each record is its number and three counts; numbers ascend, so none occurs twice.
  auto records = [&](unsigned max, auto edit) {
    const std::size_t n = r.Count(4);
    unsigned last = 0;
    for (std::size_t i = 0; i < n && !r.Failed(); ++i) {
      const auto number = static_cast<unsigned>(r.Number(max, "a record number"));
      if (r.Failed()) return;
      if (number <= last) {
        r.Fail("its record numbers are out of order");
        return;
      }
      last = number;
      r.Record(edit(number));
    }
  };
  if (!r.Failed())
    records(MaxPersonNo, [&](unsigned n) -> RecordExtras& { return x.EditPerson(static_cast<PersonNo>(n)); });
  if (!r.Failed())
    records(MaxRelNo, [&](unsigned n) -> RecordExtras& { return x.EditRelationship(static_cast<RelNo>(n)); });
  if (!r.Failed() && !r.AtEnd()) r.Fail("there are bytes after its end");
  if (r.Failed()) {
    problem = "damaged inside: " + r.Problem();
    return false;
  }
  out = std::move(x);
  return true;
}

bool DecodeExtrasPayload(std::string_view payload, ExtrasStore& out, std::string& problem) {
  if (payload.size() < FrameSize) {
    problem = "cut short";
    return false;
  }
  if (payload.substr(0, Magic.size()) != Magic) {
    problem = "their beginning is damaged";
    return false;
  }
  const std::uint32_t version = Word32At(payload, 4);
  if (version != ExtrasFormatVersion) {
    problem = version > ExtrasFormatVersion
                  ? "written in a newer form (" + std::to_string(version) +
                        ") than this version of Norv reads (" +
                        std::to_string(ExtrasFormatVersion) + ")"
                  : "written in an unknown form (" + std::to_string(version) + ")";
    return false;
  }
  const std::uint64_t length = Word32At(payload, 8);
  const std::size_t room = payload.size() - FrameSize;
  if (length > room) {
    problem = "cut short";
    return false;
  }
  // The padding fills the last unit and no more.
  if (room - length >= ExtrasUnitPayload) {
    problem = "their length does not match the file";
    return false;
  }
  const std::string_view body = payload.substr(FrameSize, static_cast<std::size_t>(length));
  if (Crc32(body) != Word32At(payload, 12)) {
    problem = "their check value does not match";
    return false;
  }
  return DecodeExtrasBody(body, out, problem);
}

}  // namespace norv
