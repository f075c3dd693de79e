#pragma once
#include <string>
#include <string_view>

namespace norv {

// Four-character sound code, or "code1 or code2" when merging equal digits changes it.
// An empty name gives an empty text.
std::string SoundexCodes(std::string_view name);

}  // namespace norv
