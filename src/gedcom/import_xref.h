#pragma once
// The import's cross-reference tables: for every person and family stored, its number,
// its own cross-reference and the pointers its lines gave (FAMC; HUSB and WIFE; the FAMS
// or CHIL list), sorted by the own text so that the links stage finds each pointer's
// record by a search.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace norv::gedcom_import {

constexpr std::size_t XrefBlockSize = 8176;
constexpr std::size_t XrefBlockFill = 8172;
constexpr std::size_t XrefRefsPerBlock = 8192;
// FAMS or CHIL pointers kept per record.
constexpr std::size_t MaxListed = 255;
constexpr unsigned XrefOffsetBits = 13;

// The entries of the stored records, packed one after the other (number, then each text
// as a length byte and its characters) in blocks of 8176 bytes, with a table of 32-bit
// references (block, offset) to them that is sorted by the record's own text. An entry
// larger than a block (long cross-references, many of them) has a block of its own.
class XrefTable {
 public:
  // texts: the own text and the pointers of each entry (2 for persons, 3 for families).
  explicit XrefTable(int texts) : texts_(texts) {}

  // False when the memory for the entry cannot be had. Each text but the own one comes with
  // the number of the line that gave it. list holds further texts already packed (a length
  // byte, the characters and the four bytes of the line each), count of them.
  bool Add(std::uint16_t number, std::string_view own, std::string_view a, std::uint32_t aLine,
           std::string_view b, std::uint32_t bLine, std::string_view list, std::size_t count);

  std::size_t size() const { return refs_.size(); }
  std::size_t MaxNumber() const { return maxNumber_; }
  std::uint16_t Number(std::size_t i) const { return GetWord(Entry(refs_[i]), 0); }
  std::string_view Text(std::size_t i, int k) const { return TextOf(refs_[i], k); }
  // The line that gave text k (1 or 2) of entry i.
  std::uint32_t LineOf(std::size_t i, int k) const {
    const std::string_view t = TextOf(refs_[i], k);
    std::uint32_t line;
    std::memcpy(&line, t.data() + t.size(), 4);
    return line;
  }
  bool HasListed(std::size_t i) const { return *ListOf(i) != 0; }
  // The further texts of entry i with their lines, in the order they were read.
  template <class Visit>
  void ForEachListed(std::size_t i, Visit visit) const {
    const std::uint8_t* p = ListOf(i);
    for (unsigned n = *p++; n > 0; --n, p += 1 + *p + 4) {
      std::uint32_t line;
      std::memcpy(&line, p + 1 + *p, 4);
      visit(std::string_view(reinterpret_cast<const char*>(p + 1), *p), line);
    }
  }

  // Sorted by the own text, compared byte by byte. Each reference carries the first eight
  // bytes of its text as a number, which orders nearly all of them by itself.
  // Distinct texts have one order however they are sorted; only where a text occurs twice
  // does the order of the shell sort that the import has always used decide which entry a
  // pointer finds, so then that sort is run.
  void Sort();

  // Index of the first entry whose own text equals text, or -1 (after Sort).
  long Find(std::string_view text) const;
  // Whether Find (text) gives entry i: its text is text and no entry before it has it.
  bool Finds(std::size_t i, std::string_view text) const;

  std::size_t StorageBlocks() const { return blocks_.size(); }
  std::size_t ReferenceBlocks() const {
    return (refs_.size() + XrefRefsPerBlock - 1) / XrefRefsPerBlock;
  }
  void Release();

 private:
  // A reference with the first eight bytes of its text as a big-endian number (zeros
  // after a shorter text) and the text's length: texts of up to eight bytes are ordered and
  // told apart without reading them.
  struct Keyed {
    std::uint64_t prefix;
    std::uint32_t ref;
    std::uint8_t size;  // 255 for any longer text
  };
  static Keyed KeyOf(std::string_view t, std::uint32_t ref);
  bool Before(const Keyed& a, const Keyed& b) const;
  bool Is(std::size_t i, const Keyed& probe, std::string_view text) const;
  void RadixSort();
  void Load();
  void ShellSort();

  const std::uint8_t* Entry(std::uint32_t ref) const {
    return blocks_[ref >> XrefOffsetBits].get() + (ref & ((1u << XrefOffsetBits) - 1));
  }
  std::string_view TextOf(std::uint32_t ref, int k) const {
    const std::uint8_t* p = Entry(ref) + 2;
    for (int i = 0; i < k; ++i) p += 1 + *p + (i > 0 ? 4 : 0);
    return {reinterpret_cast<const char*>(p + 1), *p};
  }
  const std::uint8_t* ListOf(std::size_t i) const {
    const std::uint8_t* p = Entry(refs_[i]) + 2;
    for (int k = 0; k < texts_; ++k) p += 1 + *p + (k > 0 ? 4 : 0);
    return p;
  }

  int texts_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::size_t used_ = 0;
  std::vector<std::uint32_t> refs_;
  std::vector<Keyed> sorted_;
  std::size_t maxNumber_ = 0;
};

}  // namespace norv::gedcom_import
