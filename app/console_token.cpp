/*
 * Draws 32 random bytes, writes them as 64 hex digits and a newline to the token file, and returns
 * the digits alone. The file is built under a temporary name and renamed into place, so a reader
 * finds a whole token or none. same_secret is the check for a token someone presents.
 */
#include "app/console_token.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/files.h"

namespace vk {

namespace {

constexpr size_t kTokenBytes = 32;

bool random_bytes(unsigned char* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop asks
    // for the rest.
    ssize_t got = ::getrandom(out + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(got);
  }
  return true;
}

// Created with owner-only permissions from the start, so that no other
// user can open it between creation and rename.
bool write_private_file(const std::string& path, const std::string& content) {
  // A leftover of this name is unlinked first, since O_EXCL refuses an existing one.
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  // fchmod sets the exact mode whatever the umask took away. A short write counts as failure, and
  // fsync comes before the rename so that the final name does not point at unwritten data.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
            ::write(fd, content.data(), content.size()) == ssize_t(content.size()) && ::fsync(fd) == 0;
  // close stands first in the condition so that it runs even after a failure.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

} // namespace

std::optional<std::string> write_console_token(const std::string& world_dir, std::string& error) {
  unsigned char bytes[kTokenBytes];
  if (!random_bytes(bytes, sizeof bytes)) {
    error = std::string("cannot draw the console token: ") + std::strerror(errno);
    return std::nullopt;
  }
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: byte 0xA7 becomes "a7".
    token += digits[b >> 4];
    token += digits[b & 15];
  }
  const std::string path = join_path(world_dir, kConsoleTokenFile);
  if (!write_private_file(path, token + "\n")) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return token;
}

bool same_secret(const std::string& a, const std::string& b) {
  // An empty b would make the modulo below divide by zero, so it matches nothing.
  if (b.empty()) return false;
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % b.size()]);
  return diff == 0;
}

} // namespace vk
