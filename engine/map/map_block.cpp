/*
 * Keeps the count of cells per content, either adjusted for one changed cell or rebuilt from the
 * whole array. Both ways move the change counter, and a content whose count falls to zero loses
 * its entry.
 */
#include "engine/map/map_block.h"

#include <algorithm>

namespace vk {

bool ContentSummary::holds(content_t c) const {
  return std::any_of(entries_.begin(), entries_.end(), [c](const Entry& e) { return e.content == c; });
}

void ContentSummary::changed(content_t before, content_t after) {
  if (before == after) return;
  ++changes_;
  for (size_t k = 0; k < entries_.size(); ++k)
    if (entries_[k].content == before) {
      if (--entries_[k].cells == 0) {
        // The last entry fills the gap, which is why entries have no fixed order.
        entries_[k] = entries_.back();
        entries_.pop_back();
      }
      break;
    }
  for (Entry& e : entries_)
    if (e.content == after) {
      ++e.cells;
      return;
    }
  entries_.push_back({after, 1});
}

void ContentSummary::recount(const std::array<content_t, MAP_BLOCKVOLUME>& content) {
  entries_.clear();
  ++changes_;
  // Runs of one content are common (layers, air): count them in one go.
  for (size_t i = 0; i < content.size();) {
    const content_t c = content[i];
    // A block of one content is a single run of 4096 cells, which fits the 16-bit count.
    size_t end = i + 1;
    while (end < content.size() && content[end] == c) ++end;
    auto it = std::find_if(entries_.begin(), entries_.end(), [c](const Entry& e) { return e.content == c; });
    if (it == entries_.end())
      entries_.push_back({c, uint16_t(end - i)});
    else
      it->cells = uint16_t(it->cells + (end - i));
    i = end;
  }
}

} // namespace vk
