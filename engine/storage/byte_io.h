#pragma once
// Little-endian binary writing and bounds-checked reading for stored blobs.
// The reader never reads past its input: every read checks the bytes left
// and throws DecodeError naming what was being read.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vk {

struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ByteWriter {
public:
  explicit ByteWriter(std::string& out) : out_(out) {}
  void u8(uint8_t v) { out_.push_back(char(v)); }
  void u16(uint16_t v) { put(v); }
  void u32(uint32_t v) { put(v); }
  void i32(int32_t v) { put(uint32_t(v)); }
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put(bits);
  }
  void str(std::string_view s) {
    u32(uint32_t(s.size()));
    out_.append(s);
  }

private:
  template <class T>
  void put(T v) {
    char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = char(uint8_t(v >> (8 * i)));
    out_.append(bytes, sizeof(T));
  }
  std::string& out_;
};

class ByteReader {
public:
  explicit ByteReader(std::string_view in) : in_(in) {}
  uint8_t u8(const char* what) { return uint8_t(take(1, what)[0]); }
  uint16_t u16(const char* what) { return get<uint16_t>(what); }
  uint32_t u32(const char* what) { return get<uint32_t>(what); }
  int32_t i32(const char* what) { return int32_t(get<uint32_t>(what)); }
  double f64(const char* what) {
    uint64_t bits = get<uint64_t>(what);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string str(const char* what) {
    uint32_t n = u32(what);
    return std::string(take(n, what));
  }
  // A count of items that each take at least `min_item_bytes`: a count the
  // remaining input cannot hold is refused before anything is allocated.
  uint32_t count(const char* what, size_t min_item_bytes) {
    uint32_t n = u32(what);
    if (min_item_bytes > 0 && n > left() / min_item_bytes) fail("count of " + std::string(what) + " too large");
    return n;
  }
  std::string_view take(size_t n, const char* what) {
    if (n > left()) fail(std::string("truncated at ") + what);
    std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  size_t left() const { return in_.size() - pos_; }
  [[noreturn]] static void fail(const std::string& why) { throw DecodeError(why); }

private:
  template <class T>
  T get(const char* what) {
    std::string_view s = take(sizeof(T), what);
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= T(T(uint8_t(s[i])) << (8 * i));
    return v;
  }
  std::string_view in_;
  size_t pos_ = 0;
};

} // namespace vk
