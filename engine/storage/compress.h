#pragma once
// zstd compression of stored blobs. Frames carry their content size and a
// checksum, so a damaged blob is detected instead of decoded into garbage.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

class Compressor {
public:
  explicit Compressor(int level = 1);
  ~Compressor();
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  std::string compress(std::string_view data);
  // nullopt with `error` set when the frame is damaged, lacks its size, or
  // would decompress to more than `max_size` bytes.
  std::optional<std::string> decompress(std::string_view frame, size_t max_size, std::string* error);

private:
  struct Contexts;
  std::unique_ptr<Contexts> ctx_;
  std::string out_; // room for the worst case, kept between calls
};

} // namespace vk
