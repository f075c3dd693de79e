/*
 * Supplies a store's record counts as text and the Soundex codes of a name, capitalised and
 * trimmed first.
 */
#include "tools/information.h"

#include "core/soundex.h"
#include "core/text.h"
#include "core/unicode.h"

namespace norv {

InformationCounts CountsOf(const RecordStore& store) {
  return {std::to_string(store.PersonCount), std::to_string(store.RelCount)};
}

std::string SoundexOfTyped(std::string_view name) { return SoundexCodes(TrimBoth(UpperCase(name))); }

}  // namespace norv
