#include "reports/date_check.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/dates.h"
#include "core/records.h"
#include "core/text.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

bool DateAfter(std::string_view d1, std::string_view d2) {
  const std::size_t n = std::min(d1.size(), d2.size());
  return d1.substr(0, n) > d2.substr(0, n);
}

namespace {

constexpr std::size_t ValueCapacity = 20;

// A date as the checks compare it (CheckedDate), worked out once: its characters as one
// number, the first one highest and zeros behind them, so that number order is text
// order; their count (0 when the check is skipped); for the age checks its year and
// whether month and day are plain values.
struct CutDate {
  std::uint64_t key = 0;
  std::uint8_t len = 0;
  bool plain = false;
  std::int16_t year = 0;

  // The stored date at p, size characters, of which avail may be read; with parts the
  // year and plain too (only the age checks read them).
  [[gnu::always_inline]] static CutDate Of(const char* p, std::size_t size, std::size_t avail, bool parts) {
    CutDate c;
    if (size < 4) return c;  // most often an empty field
    std::size_t n = std::min<std::size_t>(size, 8);
    std::uint64_t k = 0;
    if (avail >= 8) {
      std::memcpy(&k, p, 8);
      k = __builtin_bswap64(k);
    } else {
      for (std::size_t i = 0; i < n; ++i)
        k |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (56 - 8 * i);
    }
    const std::uint64_t within = n == 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * n));
    k &= within;
    // Every test works on all characters at once (a high bit per character), without
    // branches: the dates of a large file come in every form, which no predictor guesses.
    constexpr std::uint64_t High = 0x8080808080808080, Low = 0x7F7F7F7F7F7F7F7F;
    auto zeros = [&](std::uint64_t x) { return ~((((x & Low) + Low) | x)) & High; };
    // Trailing blanks go: the last character that is neither a blank nor past the end.
    const std::uint64_t kept = ~zeros((k ^ 0x2020202020202020) & within) & High;
    n = kept == 0 ? 0 : 8 - static_cast<std::size_t>(__builtin_ctzll(kept)) / 8;
    if (n < 4) return c;
    // The year: blanks in front of one digit at least, then digits only.
    const std::uint32_t year = static_cast<std::uint32_t>(k >> 32);
    constexpr std::uint32_t High4 = 0x80808080, Low4 = 0x7F7F7F7F;
    const std::uint32_t low = year & Low4;
    const std::uint32_t digits = (low + 0x50505050) & ~(low + 0x46464646) & ~year & High4;
    const std::uint32_t blanks = static_cast<std::uint32_t>(zeros(std::uint64_t{year ^ 0x20202020}) & High4);
    if ((digits | blanks) != High4 || digits == 0 || ((blanks << 8) & ~blanks) != 0) return c;
    c.key = n == 8 ? k : k & ~(~std::uint64_t{0} >> (8 * n));
    c.len = static_cast<std::uint8_t>(n);
    if (parts) c.WorkOutParts();
    return c;
  }

  // Year and plain from the characters. The year's characters are digits or blanks in
  // front (Of saw to it), and the low four bits of both are what the number takes.
  void WorkOutParts() {
    auto at = [&](unsigned i) { return static_cast<unsigned>(key >> (56 - 8 * i)) & 0xFF; };
    year = static_cast<std::int16_t>((at(0) & 15) * 1000 + (at(1) & 15) * 100 + (at(2) & 15) * 10 +
                                     (at(3) & 15));
    // Month and day: blanks and digits, at most 12 and 31 (a blank is left out, so "3 "
    // is 3); a part the date is too short for counts as plain.
    auto digit = [](unsigned ch) { return ch - '0' < 10u; };
    auto part = [&](unsigned from, unsigned max) {
      const unsigned a = at(from), b = at(from + 1);
      const unsigned v = digit(a) && digit(b) ? (a & 15) * 10 + (b & 15) : (a & 15) + (b & 15);
      return len < from + 2 ||
             ((digit(a) || a == ' ') && (digit(b) || b == ' ') && v <= max);
    };
    plain = part(4, 12) && part(6, 31);
  }
  bool Empty() const { return len == 0; }
  // The characters, written into buffer.
  std::string_view View(char (&buffer)[8]) const {
    const std::uint64_t be = __builtin_bswap64(key);
    std::memcpy(buffer, &be, 8);
    return {buffer, len};
  }
};

// DateAfter on two cut dates, at the length of the shorter (4 to 8 characters).
bool After(const CutDate& d1, const CutDate& d2) {
  const unsigned n = std::min(d1.len, d2.len);
  const std::uint64_t mask = n >= 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * n));
  return (d1.key & mask) > (d2.key & mask);
}

// True when the whole years from d2 to d1 lie inside low..high for certain: the year
// difference less at most one for the months and days, all of them plain values.
// Anything else is worked out exactly.
bool ClearlyWithin(const CutDate& d1, const CutDate& d2, int low, int high) {
  if (!d1.plain || !d2.plain) return false;
  const int diff = d1.year - d2.year;
  return diff - 1 >= low && diff <= high;
}

// The packed strings of a record from its first (field 2) up to field `last`, each
// length bounded by the record's size: set(i, text, size, bytes left in the record) for
// each the record holds. Stops there, so a date near the head of a record is read
// without walking its other fields.
template <class Set>
void StringsUpTo(const std::uint8_t* rec, std::size_t start, int last, Set set) {
  const std::size_t size = GetWord(rec, 0);
  // The string count lies at the same offset in both kinds of record.
  const int count = std::min<int>(rec[person_offset::StringCount], last);
  std::size_t pos = start;
  for (int i = 2; i <= count && pos < size; ++i) {
    const std::size_t len = std::min<std::size_t>(rec[pos], size - pos - 1);
    set(i, reinterpret_cast<const char*>(rec + pos + 1), len, size - pos - 1);
    pos += 1 + len;
  }
}

// The records lie wherever the heap put them: asking early for the head of the one a few
// numbers ahead hides the wait for memory, which a pass over a large file is mostly made of.
constexpr unsigned PrefetchDistance = 32;
void Prefetch(const RecordTable& table, std::size_t n) {
  if (const std::uint8_t* rec = table.At(static_cast<unsigned>(n))) {
    __builtin_prefetch(rec);
    __builtin_prefetch(rec + 64);
    __builtin_prefetch(rec + 128);
  }
}

// Below this many persons a second thread costs more than it saves.
constexpr unsigned ParallelFrom = 4096;

// Threads kept for the date checks of the process, waiting until a run gives them work:
// starting them anew for each run would cost a preview of page 1 a fifth of its time.
class KeptThreads {
 public:
  // Null when no thread could be started.
  static KeptThreads* Get() {
    static KeptThreads kept;
    return kept.threads_.empty() ? nullptr : &kept;
  }
  unsigned Count() const { return static_cast<unsigned>(threads_.size()); }
  // Runs job(i) on thread i of Count(); Join waits until every one has returned. One
  // job at a time: false, and nothing started, while another one runs.
  bool Start(std::function<void(unsigned)> job) {
    std::lock_guard lock(mutex_);
    if (pending_ != 0) return false;
    job_ = std::move(job);
    pending_ = Count();
    ++generation_;
    wake_.notify_all();
    return true;
  }
  void Join() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  static constexpr unsigned Most = 6;

  KeptThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = cores > 1 ? std::min(Most, cores - 1) : 0;
    try {
      for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this, i] { Serve(i); });
    } catch (const std::exception&) {  // fewer threads, or none
    }
  }
  ~KeptThreads() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  KeptThreads(const KeptThreads&) = delete;
  KeptThreads& operator=(const KeptThreads&) = delete;

  void Serve(unsigned i) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      lock.unlock();
      job_(i);  // job_ stays as it is until every thread is done with it
      lock.lock();
      if (--pending_ == 0) done_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void(unsigned)> job_;
  std::uint64_t generation_ = 0;
  unsigned pending_ = 0;
  bool stop_ = false;
};

// What the check needs of every person and relationship: a child's birth or a
// relationship's date is then a read of a small table instead of a random read and parse
// of another record, and the check of a person reads what its block's decoding kept of it
// instead of the record again. The walk decodes the persons a block of numbers at a time,
// in number order; a child or relationship met before its block is decoded alone, so a
// preview of page 1 reads little more than the records it reaches. A run that examines
// everybody decodes every block first, on several threads. Each row also carries the
// number of the last walk that met it, so a chain that a damaged file links in a circle
// ends at the first repeat, in time linear in its length.
class FamilyTable {
 public:
  struct PersonRow {
    CutDate birth;
    bool exists = false;
    bool known = false;  // decoded: exists, birth and next are read
    PersonNo next = 0;
    std::uint32_t walk = 0;
  };
  // What only the check of the person itself reads: kept until the run has passed the
  // person's block.
  struct OwnRow {
    CutDate death, burial, christening;
    RelNo parents = 0, firstSpouse = 0;
    bool male = false;
  };
  struct RelRow {
    CutDate date;
    bool exists = false;
    bool known = false;
    PersonNo firstChild = 0;
    RelNo husbandNext = 0, wifeNext = 0;
    std::uint32_t walk = 0;
  };

  // Every number of the store's allocated blocks (the scan limits stop one short of the
  // last block's end).
  // whole: every block will be decoded, and the rows lie in the room kept for such runs;
  // a shorter run makes its blocks of rows one at a time, in memory the allocator has
  // just had back, where the room would be cold.
  FamilyTable(const RecordStore& store, bool whole)
      : store_(store),
        persons_(Chunks(store.PersonScanLimit)),
        own_(persons_.size()),
        rels_(Chunks(store.RelScanLimit)),
        room_(whole ? Room::Take(persons_.size() * Block, rels_.size() * Block) : nullptr) {}
  ~FamilyTable() {
    if (room_) Room::GiveBack(std::move(room_));
  }
  FamilyTable(const FamilyTable&) = delete;
  FamilyTable& operator=(const FamilyTable&) = delete;

  // The person the walk checks next, its block decoded whole; null for a number without
  // a record. Own(p) then holds the rest of what the check reads.
  const PersonRow* Walk(PersonNo p) {
    const std::size_t block = p / Block;
    if (block >= persons_.size()) return nullptr;
    if (!own_[block]) DecodePersons(block, false);
    const PersonRow& row = persons_[block][p % Block];
    return row.exists ? &row : nullptr;
  }
  // The own row of p, whose block Walk has decoded.
  const OwnRow& Own(PersonNo p) const { return own_[p / Block][p % Block]; }

  // A child: null for a number without a record.
  PersonRow* Person(PersonNo p) {
    return Lookup(persons_, &Room::persons, madePersons_, store_.persons, p,
                  [](PersonRow& row, const std::uint8_t* rec) { FillPerson(row, nullptr, rec); });
  }
  RelRow* Rel(RelNo r) { return Lookup(rels_, &Room::rels, madeRels_, store_.relationships, r, FillRel); }

  // Decodes every block before a run that examines everybody, on this thread and the
  // kept ones, each taking the next block not yet taken; the walk then only reads. The
  // "S" marks of the records are cleared on the way.
  void DecodeAll(KeptThreads& helpers) {
    const std::size_t total = persons_.size() + rels_.size();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < total;) {
        if (b < persons_.size()) DecodePersons(b, true);
        else DecodeRels(b - persons_.size(), true);
      }
    };
    const bool started = helpers.Start([&](unsigned) { work(); });
    work();
    if (started) helpers.Join();
  }

 private:
  static constexpr std::size_t Block = 256;

  // The rows of a table, kept for the next run of the process when the family is large:
  // its rows take a few megabytes, which fresh memory would cost each run again in page
  // faults. A table's blocks of rows are parts of it, cleared when first used.
  struct Room {
    std::vector<PersonRow> persons;
    std::vector<OwnRow> own;
    std::vector<RelRow> rels;

    static std::mutex& Lock() {
      static std::mutex lock;
      return lock;
    }
    static std::unique_ptr<Room>& Kept() {
      static std::unique_ptr<Room> kept;
      return kept;
    }
    static std::unique_ptr<Room> Take(std::size_t personRows, std::size_t relRows) {
      {
        std::lock_guard lock(Lock());
        std::unique_ptr<Room>& kept = Kept();
        if (kept && kept->persons.size() >= personRows && kept->rels.size() >= relRows)
          return std::move(kept);
      }
      auto room = std::make_unique<Room>();
      room->persons.resize(personRows);
      room->own.resize(personRows);
      room->rels.resize(relRows);
      return room;
    }
    static void GiveBack(std::unique_ptr<Room> room) {
      if (room->persons.size() < ParallelFrom) return;
      std::lock_guard lock(Lock());
      std::unique_ptr<Room>& kept = Kept();
      if (!kept || kept->persons.size() < room->persons.size()) kept = std::move(room);
    }
  };

  // The rows of a block (of persons_, own_ or rels_), cleared: in the room when there is
  // one, else made.
  template <class R>
  R* MakeRows(std::vector<R> Room::*room, std::vector<std::unique_ptr<R[]>>& made, std::size_t block) {
    if (!room_) return made.emplace_back(std::make_unique<R[]>(Block)).get();
    R* rows = ((*room_).*room).data() + block * Block;
    std::fill_n(rows, Block, R{});
    return rows;
  }
  template <class R>
  R* Rows(std::vector<R*>& chunks, std::vector<R> Room::*room, std::vector<std::unique_ptr<R[]>>& made,
          std::size_t block) {
    R*& rows = chunks[block];
    if (!rows) rows = MakeRows(room, made, block);
    return rows;
  }

  static std::size_t Chunks(unsigned scanLimit) {
    return std::min<std::size_t>(0x10000, (scanLimit / SlotsPerBlock + 1) * SlotsPerBlock) / Block;
  }

  // Row n, decoded alone unless its block is already, its block's rows made on first use;
  // null for a number without a record.
  template <class R, class Fill>
  R* Lookup(std::vector<R*>& chunks, std::vector<R> Room::*room, std::vector<std::unique_ptr<R[]>>& made,
            const RecordTable& table, std::size_t n, Fill fill) {
    const std::size_t block = n / Block;
    if (block >= chunks.size()) return nullptr;
    R& row = Rows(chunks, room, made, block)[n % Block];
    if (!row.known) {
      row.known = true;
      if (const std::uint8_t* rec = table.At(static_cast<unsigned>(n))) {
        row.exists = true;
        fill(row, rec);
      }
    }
    return row.exists ? &row : nullptr;
  }

  // What a person's record gives its row and, with own, its own row.
  static void FillPerson(PersonRow& row, OwnRow* own, const std::uint8_t* rec) {
    row.next = GetWord(rec, person_offset::NextSibling);
    if (!own) {
      StringsUpTo(rec, PersonHeaderSize, pfDateOfBirth,
                  [&](int, const char* text, std::size_t size, std::size_t avail) {
                    row.birth = CutDate::Of(text, size, avail, true);
                  });
      return;
    }
    OwnRow& o = *own;
    o.parents = GetWord(rec, person_offset::ParentsRel);
    o.firstSpouse = GetWord(rec, person_offset::FirstSpouseRel);
    o.male = rec[person_offset::Sex] == 'M';
    StringsUpTo(rec, PersonHeaderSize, pfDateOfChristening,
                [&](int field, const char* text, std::size_t size, std::size_t avail) {
                  switch (field) {
                    case pfDateOfBirth: row.birth = CutDate::Of(text, size, avail, true); break;
                    case pfDateOfDeath: o.death = CutDate::Of(text, size, avail, false); break;
                    case pfDateOfBurial: o.burial = CutDate::Of(text, size, avail, false); break;
                    case pfDateOfChristening:
                      o.christening = CutDate::Of(text, size, avail, false);
                      break;
                    default: break;
                  }
                });
  }

  static void FillRel(RelRow& row, const std::uint8_t* rec) {
    row.firstChild = GetWord(rec, rel_offset::FirstChild);
    row.husbandNext = GetWord(rec, rel_offset::HusbandNextRel);
    row.wifeNext = GetWord(rec, rel_offset::WifeNextRel);
    StringsUpTo(rec, RelationshipHeaderSize, rfDateOfRel,
                [&](int, const char* text, std::size_t size, std::size_t avail) {
                  row.date = CutDate::Of(text, size, avail, true);
                });
  }

  // Every record of a block, in number order, with its own rows; a row a lookup has
  // decoded already keeps its walk number.
  void DecodePersons(std::size_t block, bool clearMarks) {
    PersonRow* rows = Rows(persons_, &Room::persons, madePersons_, block);
    OwnRow* own = own_[block] = MakeRows(&Room::own, madeOwn_, block);
    DecodeBlock(rows, store_.persons, block, clearMarks,
                [own](PersonRow& row, std::size_t i, const std::uint8_t* rec) { FillPerson(row, &own[i], rec); });
  }

  void DecodeRels(std::size_t block, bool clearMarks = false) {
    DecodeBlock(Rows(rels_, &Room::rels, madeRels_, block), store_.relationships, block, clearMarks,
                [](RelRow& row, std::size_t, const std::uint8_t* rec) { FillRel(row, rec); });
  }

  // Each record of a block in number order: fill(row, index in the block, record); with
  // clearMarks its "S" mark cleared too (both kinds keep it at the same offset).
  template <class R, class Fill>
  static void DecodeBlock(R* rows, const RecordTable& table, std::size_t block, bool clearMarks,
                          Fill fill) {
    static_assert(person_offset::Mark == rel_offset::Mark);
    for (std::size_t i = 0; i < Block; ++i) {
      R& row = rows[i];
      row.known = true;
      std::uint8_t* rec = table.At(static_cast<unsigned>(block * Block + i));
      if (!rec) continue;
      Prefetch(table, block * Block + i + PrefetchDistance);
      row.exists = true;
      if (clearMarks && rec[person_offset::Mark] == 'S') rec[person_offset::Mark] = ' ';
      fill(row, i, rec);
    }
  }

  const RecordStore& store_;
  // Each block's rows in the room; null until they are made (own_: until the block is
  // decoded whole).
  std::vector<PersonRow*> persons_;
  std::vector<OwnRow*> own_;
  std::vector<RelRow*> rels_;
  std::unique_ptr<Room> room_;
  std::vector<std::unique_ptr<PersonRow[]>> madePersons_;
  std::vector<std::unique_ptr<OwnRow[]>> madeOwn_;
  std::vector<std::unique_ptr<RelRow[]>> madeRels_;
};


// A range of a thousand pages or more is the whole report in practice: such a run
// examines everybody.
bool ExaminesEverybody(const ReportContext& ctx) {
  return ctx.Options.CopyToFindList || ctx.LastPage - ctx.FirstPage >= 999;
}

// The run clears the "S" marks of every record, writing only the marks it changes. The
// check never reads a mark, so in a large family the kept threads clear them beside the
// walk (the pass mostly waits for memory, even more so when other work has pushed the
// records out of the caches), taking a range of numbers at a time; the run's own thread
// takes what is left when its walk is done, and waits for them before it returns.
class MarksCleared {
 public:
  MarksCleared(const RecordStore& store, KeptThreads* helpers)
      : persons_(store.persons),
        rels_(store.relationships),
        personRanges_(store.PersonScanLimit / Range + 1),
        ranges_(personRanges_ + store.RelScanLimit / Range + 1),
        personLimit_(store.PersonScanLimit),
        relLimit_(store.RelScanLimit),
        helpers_(helpers) {
    if (helpers_ && !helpers_->Start([this](unsigned) { ClearRanges(); })) helpers_ = nullptr;
  }
  ~MarksCleared() {
    ClearRanges();
    if (helpers_) helpers_->Join();
  }
  MarksCleared(const MarksCleared&) = delete;
  MarksCleared& operator=(const MarksCleared&) = delete;

 private:
  static constexpr unsigned Range = 2048;

  // The persons' ranges first, then the relationships'.
  void ClearRanges() {
    for (unsigned r; (r = next_.fetch_add(1, std::memory_order_relaxed)) < ranges_;) {
      const bool person = r < personRanges_;
      const RecordTable& table = person ? persons_ : rels_;
      const unsigned first = (person ? r : r - personRanges_) * Range;
      const unsigned last = std::min(first + Range - 1, person ? personLimit_ : relLimit_);
      const std::size_t mark = person ? person_offset::Mark : rel_offset::Mark;
      for (unsigned n = std::max(first, 1u); n <= last; ++n)
        if (std::uint8_t* rec = table.At(n); rec && rec[mark] == 'S') rec[mark] = ' ';
    }
  }

  const RecordTable &persons_, &rels_;
  const unsigned personRanges_, ranges_, personLimit_, relLimit_;
  KeptThreads* helpers_;
  std::atomic<unsigned> next_{0};
};

// A date of a check with its text for the messages, "(" + the date as shown + ")", made
// only when a message prints it.
class Value {
 public:
  void Set(const CutDate& d) {
    date_ = d;
    formatted_ = false;
  }
  const CutDate& Date() const { return date_; }
  std::string_view Text(const DateContext& dates) {
    if (!formatted_) {
      formatted_ = true;
      text_.assign(1, '(');
      char chars[8];
      char shown[FormattedDateCapacity];
      std::string_view v = FormatDateTo(dates, date_.View(chars), shown);
      v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
      v.remove_suffix(v.size() - std::min(v.find_last_not_of(' ') + 1, v.size()));
      text_.append(v);
      text_.push_back(')');
    }
    return text_;
  }

 private:
  CutDate date_;
  bool formatted_ = false;
  std::string text_;
};

// One run over every person; the state of the person being checked.
class Checker {
 public:
  Checker(ReportContext& ctx, FamilyTable& table) : ctx_(ctx), s_(ctx.S()), table_(&table) {}

  void Run() {
    Session& s = s_;
    OpenReport(ctx_);
    if (ctx_.Failed) return;
    const bool copy = ctx_.Options.CopyToFindList;
    if (copy) {
      s.FindEntries.Clear(false);
      s.FindSortOrder = soUnsorted;
    }
    // Each message text split at its "&", once for the run.
    for (std::size_t n = 1; n < texts_.size(); ++n) {
      const std::string_view text = s.language.ReportText[n];
      const std::size_t amp = text.find('&');
      texts_[n] = amp == std::string_view::npos
                      ? MessageText{text, {}, false}
                      : MessageText{text.substr(0, amp), text.substr(amp + 1), true};
    }
    FamilyTable& table = *table_;
    bool allExamined = true;
    for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n) {
      // Past the page range nothing more is drawn; with the copy option every person is
      // still examined, so the find list holds everyone with a message.
      if (ctx_.Stopped && !copy) {
        allExamined = false;
        break;
      }
      if (ctx_.Failed) return;
      const auto p = static_cast<PersonNo>(n);
      if (const FamilyTable::PersonRow* row = table.Walk(p)) CheckPerson(p, *row, table.Own(p));
    }
    if (allExamined && !ctx_.Stopped) {
      NewLine(ctx_);
      TreeLine(ctx_, std::to_string(messages_) + " messages");
    }
    if (copy) {
      s.FindListCount = s.FindEntries.Count();
      s.FindKind = 1;
      s.FindListTop = 0;
      s.FindListCurrent = 0;
    }
  }

 private:
  struct MessageText {
    std::string_view before, after;  // the whole text in before when it has no "&"
    bool amp = false;
  };

  void CheckPerson(PersonNo p, const FamilyTable::PersonRow& row, const FamilyTable::OwnRow& own) {
    person_ = p;
    printed_ = false;
    b_.Set(row.birth);
    d_.Set(own.death);
    u_.Set(own.burial);
    c_.Set(own.christening);
    const bool male = own.male;
    Before(1, b_, c_);
    Before(2, b_, d_);
    Before(3, b_, u_);
    Before(5, c_, d_);
    Before(6, c_, u_);
    Before(8, d_, u_);
    if (const FamilyTable::RelRow* parents = table_->Rel(own.parents)) {
      m_.Set(parents->date);
      Before(11, m_, b_);
    }
    // The person's relationships and their children, each once even where a damaged
    // file links a chain in a circle.
    const std::uint32_t relWalk = ++walks_;
    for (RelNo r = own.firstSpouse; r;) {
      FamilyTable::RelRow* rel = table_->Rel(r);
      if (!rel || rel->walk == relWalk) break;
      rel->walk = relWalk;
      m_.Set(rel->date);
      Before(4, b_, m_);
      Before(7, c_, m_);
      Before(9, m_, d_);
      Before(10, m_, u_);
      Age(16, m_, b_);
      const std::uint32_t childWalk = ++walks_;
      for (PersonNo k = rel->firstChild; k;) {
        FamilyTable::PersonRow* child = table_->Person(k);
        if (!child || child->walk == childWalk) break;
        child->walk = childWalk;
        k_.Set(child->birth);
        Before(male ? 12 : 13, k_, d_);
        Age(male ? 14 : 15, k_, b_);
        k = child->next;
      }
      r = male ? rel->husbandNext : rel->wifeNext;
    }
  }

  // The message when d1 is later than d2.
  [[gnu::always_inline]] void Before(int n, Value& d1, Value& d2) {
    if (!d1.Date().Empty() && !d2.Date().Empty() && After(d1.Date(), d2.Date())) Due(n, d1, d2);
  }
  [[gnu::noinline]] void Due(int n, Value& d1, Value& d2) {
    if (Message()) Print(n, d1.Text(s_.dates), d2.Text(s_.dates));
  }

  // The message when the whole years from d2 to d1 lie outside the check's range.
  [[gnu::always_inline]] void Age(int n, Value& d1, Value& d2) {
    const CutDate &a = d1.Date(), &b = d2.Date();
    if (a.Empty() || b.Empty()) return;
    const int low = n == 16 ? 12 : 14;
    const int high = n == 14 ? 80 : n == 15 ? 50 : 90;
    // Ages need the year only, so they are told even when one date is a year alone.
    if (!ClearlyWithin(a, b, low, high)) AgeWorkedOut(n, d1, d2, low, high);
  }
  [[gnu::noinline]] void AgeWorkedOut(int n, Value& d1, Value& d2, int low, int high) {
    const CutDate &a = d1.Date(), &b = d2.Date();
    char ca[8], cb[8];
    const int years =
        SubtractDateParts(StoredDateToParts(a.View(ca)), StoredDateToParts(b.View(cb))).Year;
    if (years >= low && years <= high) return;
    if (!Message()) return;
    char number[16];
    const int len = std::snprintf(number, sizeof number, "%d", years);
    Print(n, d1.Text(s_.dates), std::string_view(number, static_cast<std::size_t>(len)));
  }

  // Counts a due message, prints the person's line before the first one and copies the
  // person to the find list. True when the message itself is to be printed.
  bool Message() {
    Session& s = s_;
    ++messages_;
    if (!printed_) {
      printed_ = true;
      if (ctx_.Options.CopyToFindList) {
        CurrentFindEntry e;
        e.Number = person_;
        e.Type = ecPerson;
        SetKeysAndAdd(s.FindEntries, soUnsorted, s.options, e, s.store.PersonAt(person_));
      }
      if (!ctx_.Stopped) PersonLine(ctx_, person_, personLine_);
    }
    return !ctx_.Stopped;
  }

  // Five blanks, the text with the first value (at most 20 characters) in place of its
  // "&", a blank and the second value (at most 20 characters).
  void Print(int n, std::string_view first, std::string_view second) {
    const MessageText& t = texts_[static_cast<std::size_t>(n)];
    line_.assign(5, ' ');
    line_.append(t.before);
    if (t.amp) {
      line_.append(first.substr(0, ValueCapacity));
      line_.append(t.after);
    }
    line_.push_back(' ');
    line_.append(second.substr(0, ValueCapacity));
    TreeLine(ctx_, line_);
  }

  ReportContext& ctx_;
  Session& s_;
  FamilyTable* table_;
  std::array<MessageText, 17> texts_{};
  PersonNo person_ = 0;
  bool printed_ = false;
  long messages_ = 0;
  std::uint32_t walks_ = 0;
  Value b_, d_, c_, u_, m_, k_;
  std::string line_, personLine_;
};

}  // namespace

std::string CheckedDate(std::string_view stored) {
  char text[8];
  return std::string(CutDate::Of(stored.data(), stored.size(), stored.size(), false).View(text));
}

void DateCheck(ReportContext& ctx) {
  if (!ctx.session) return;
  RecordStore& store = ctx.S().store;
  store.UpdateScanLimits();
  KeptThreads* helpers = store.PersonScanLimit >= ParallelFrom ? KeptThreads::Get() : nullptr;
  // A run to the end decodes everything first and clears the marks on the way; a shorter
  // one has them cleared beside its walk.
  const bool whole = helpers && ExaminesEverybody(ctx);
  FamilyTable table(store, whole);
  if (whole) table.DecodeAll(*helpers);
  const std::optional<MarksCleared> marks =
      whole ? std::nullopt : std::make_optional<MarksCleared>(store, helpers);
  Checker(ctx, table).Run();
}

// The check clears the marks beside its walk (see MarksCleared).
void RegisterDateCheckReport(ReportRegistry& r) {
  r.Register(ReportKind::DateCheck, DateCheck, /*clearsOwnMarks=*/true);
}

}  // namespace norv::reports
