#pragma once
// Records kept in place in blocks of `PerBlock`: a record never moves once
// made, so references to it stay valid as more are added, and a block
// costs one allocation for all its records. Registries of large records use
// it: an allocation of over a kilobyte for each made the allocator tidy its
// lists of small free chunks every time.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vk {

template <class T, size_t PerBlock>
class RecordArena {
public:
  RecordArena() = default;
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;
  // The records stay where they are: a move hands over their blocks.
  RecordArena(RecordArena&& other) noexcept
      : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {}
  RecordArena& operator=(RecordArena&& other) noexcept {
    if (this != &other) {
      clear();
      blocks_ = std::move(other.blocks_);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~RecordArena() { clear(); }

  template <class... Args>
  T& emplace(Args&&... args) {
    if (size_ == blocks_.size() * PerBlock) blocks_.push_back(std::make_unique_for_overwrite<Block>());
    T* made = new (slot(size_)) T(std::forward<Args>(args)...);
    ++size_;
    return *made;
  }
  size_t size() const { return size_; }

private:
  void clear() {
    for (size_t i = 0; i < size_; ++i) at(i).~T();
    size_ = 0;
    blocks_.clear();
  }

  struct Block {
    alignas(T) std::byte bytes[PerBlock * sizeof(T)];
  };
  void* slot(size_t i) { return blocks_[i / PerBlock]->bytes + (i % PerBlock) * sizeof(T); }
  T& at(size_t i) { return *std::launder(static_cast<T*>(slot(i))); }

  std::vector<std::unique_ptr<Block>> blocks_;
  size_t size_ = 0;
};

} // namespace vk
