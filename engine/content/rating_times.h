#pragma once
// Dig times by a node's group rating, in rating order. Copies share one
// immutable table: the dig-time groups of game modules rate every node on
// its own, so their tables run to a thousand entries, and every tool and
// every copy of a tool's capabilities digs by the same few of them.
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vk {

class RatingTimes {
public:
  using Entry = std::pair<int, double>; // rating, seconds
  using const_iterator = std::vector<Entry>::const_iterator;

  RatingTimes() = default;
  // A rating given twice keeps its first time, as in a map.
  RatingTimes(std::initializer_list<Entry> entries);
  RatingTimes(const std::map<int, double>& times);
  // Rating r takes entry r of `times`, counted from 1.
  static RatingTimes in_rating_order(const std::vector<double>& times);

  const_iterator begin() const { return entries().begin(); }
  const_iterator end() const { return entries().end(); }
  size_t size() const { return entries().size(); }
  bool empty() const { return entries().empty(); }
  const_iterator find(int rating) const;
  // Throws std::out_of_range for a rating without a time.
  double at(int rating) const;
  // Gives `rating` its time; other copies keep the table they had.
  void set(int rating, double time);

  friend bool operator==(const RatingTimes& a, const RatingTimes& b) { return a.entries() == b.entries(); }

private:
  explicit RatingTimes(std::vector<Entry> sorted);
  const std::vector<Entry>& entries() const;

  std::shared_ptr<const std::vector<Entry>> entries_; // nullptr: no times
};

} // namespace vk
