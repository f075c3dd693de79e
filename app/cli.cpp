#include <cstdio>

int main() {
  std::fputs("usage: norv-cli COMMAND ...\n", stderr);
  return 2;
}
