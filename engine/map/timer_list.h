#pragma once
// The node timers of one map block by cell index, in index order. They are
// kept in one sorted array rather than a tree: a block holds few timers or
// many that fire together (a field, a swarm of insects), and a lookup over
// contiguous memory costs a fraction of walking scattered tree nodes. A mark
// per cell (an index below 4096) answers whether a cell has one without
// searching.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vk {

struct NodeTimer {
  double timeout = 0;
  double elapsed = 0;
  bool operator==(const NodeTimer&) const = default;
};

class BlockTimers {
public:
  using value_type = std::pair<uint16_t, NodeTimer>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  iterator begin() { return cells_.begin(); }
  iterator end() { return cells_.end(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }
  size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }

  bool contains(uint16_t index) const { return held_.test(index); }
  iterator find(uint16_t index) {
    if (!contains(index)) return cells_.end();
    auto it = lower_bound(index);
    return it != cells_.end() && it->first == index ? it : cells_.end();
  }
  const_iterator find(uint16_t index) const { return const_cast<BlockTimers*>(this)->find(index); }
  // The timer of a cell; std::out_of_range when it has none.
  const NodeTimer& at(uint16_t index) const {
    auto it = find(index);
    if (it == end()) throw std::out_of_range("no timer at cell " + std::to_string(index));
    return it->second;
  }
  // The timer of a cell, a zero one added when it had none.
  NodeTimer& operator[](uint16_t index) { return emplace(index, NodeTimer{}).first->second; }
  // Adds a cell's timer unless the cell has one; answers it and whether it was added.
  std::pair<iterator, bool> emplace(uint16_t index, const NodeTimer& timer) {
    auto it = lower_bound(index);
    if (it != cells_.end() && it->first == index) return {it, false};
    held_.set(index);
    return {cells_.insert(it, {index, timer}), true};
  }
  size_t erase(uint16_t index) {
    auto it = find(index);
    if (it == cells_.end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator it) {
    held_.reset(it->first);
    return cells_.erase(it);
  }
  bool operator==(const BlockTimers& o) const { return cells_ == o.cells_; }

private:
  iterator lower_bound(uint16_t index) {
    return std::lower_bound(cells_.begin(), cells_.end(), index,
                            [](const value_type& cell, uint16_t i) { return cell.first < i; });
  }
  std::vector<value_type> cells_;
  std::bitset<4096> held_; // of the cells in `cells_`
};

} // namespace vk
