/*
 * Writes export bytes to a file descriptor, and precomputes the byte table from which EncodeUtf8
 * copies its non-ASCII characters.
 */
#include "gedcom/export_lines.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/codepage.h"

namespace norv::gedcom_export {

void FileSink::Write(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      // An interrupted write leaves error_ at 0, so the loop tries the same bytes again.
      if (errno != EINTR) error_ = errno;
    } else if (n == 0) {
      error_ = EIO;  // no progress: never spin on a file that takes nothing
    } else {
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
}

Utf8Table MakeUtf8Table() {
  Utf8Table t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::string u;
    AppendUtf8(u, Cp1252ToUnicode(static_cast<unsigned char>(b)));
    std::copy(u.begin(), u.end(), t[b].Bytes.begin());
    // EncodeUtf8 copies all three bytes but advances by Size, 2 for 0xE9, so the zero padding gets
    // overwritten.
    t[b].Size = static_cast<std::uint8_t>(u.size());
  }
  return t;
}

}  // namespace norv::gedcom_export
