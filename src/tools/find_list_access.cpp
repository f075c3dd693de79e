#include "tools/find_list_access.h"

namespace norv {

void EmptyFindList(Session& s) { (void)s; }

bool FindListOffers(const Session& s, int mode) {
  (void)s;
  (void)mode;
  return false;
}

std::optional<std::string> FindListText(Session& s, int mode) {
  (void)s;
  (void)mode;
  return std::nullopt;
}

}  // namespace norv
