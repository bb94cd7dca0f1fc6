/*
 * Compresses blobs into single zstd frames and unpacks them again, reusing one pair of contexts
 * and one output buffer per object. That shared state means an object serves one thread at a time.
 * Compression failures throw, while a bad frame is answered with nullopt and a reason.
 */
#include "engine/storage/compress.h"

#include <zstd.h>

#include <algorithm>
#include <stdexcept>

namespace vk {

struct Compressor::Contexts {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_DCtx* d = ZSTD_createDCtx();
  ~Contexts() {
    ZSTD_freeCCtx(c);
    ZSTD_freeDCtx(d);
  }
};

Compressor::Compressor(int level) : ctx_(std::make_unique<Contexts>()) {
  if (!ctx_->c || !ctx_->d) throw std::runtime_error("cannot create zstd contexts");
  ZSTD_CCtx_setParameter(ctx_->c, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(ctx_->c, ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setParameter(ctx_->c, ZSTD_c_contentSizeFlag, 1);
}

// Defined here because destroying ctx_ needs the complete Contexts type.
Compressor::~Compressor() = default;

std::string Compressor::compress(std::string_view data) {
  // The buffer only grows, and the bound covers incompressible input; the caller gets a copy of
  // just the n bytes used.
  out_.resize(std::max(out_.size(), ZSTD_compressBound(data.size())));
  size_t n = ZSTD_compress2(ctx_->c, out_.data(), out_.size(), data.data(), data.size());
  if (ZSTD_isError(n)) throw std::runtime_error(std::string("zstd compression failed: ") + ZSTD_getErrorName(n));
  return out_.substr(0, n);
}

std::optional<std::string> Compressor::decompress(std::string_view frame, size_t max_size, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (size == ZSTD_CONTENTSIZE_ERROR) return fail("not a zstd frame");
  if (size == ZSTD_CONTENTSIZE_UNKNOWN) return fail("zstd frame without content size");
  // Checked against the size in the frame header, before the output is allocated.
  if (size > max_size) return fail("zstd frame content too large (" + std::to_string(size) + " bytes)");
  // The input must be exactly one frame, since trailing bytes would otherwise go unnoticed.
  if (ZSTD_findFrameCompressedSize(frame.data(), frame.size()) != frame.size())
    return fail("zstd frame truncated or followed by extra bytes");
  std::string out(size_t(size), '\0');
  size_t n = ZSTD_decompressDCtx(ctx_->d, out.data(), out.size(), frame.data(), frame.size());
  if (ZSTD_isError(n)) return fail(std::string("zstd: ") + ZSTD_getErrorName(n));
  if (n != size) return fail("zstd frame shorter than its content size");
  return out;
}

} // namespace vk
