/*
 * Keeps rating and time pairs in one sorted vector behind a shared pointer and finds a rating by
 * binary search. The private constructor takes its list as it comes, so its callers must hand it
 * ascending ratings without repeats. A change builds a new vector and points this object at it.
 */
#include "engine/content/rating_times.h"

#include <algorithm>
#include <stdexcept>

namespace vk {

namespace {

bool rating_less(const RatingTimes::Entry& a, const RatingTimes::Entry& b) { return a.first < b.first; }

} // namespace

RatingTimes::RatingTimes(std::vector<Entry> sorted)
    : entries_(sorted.empty() ? nullptr : std::make_shared<const std::vector<Entry>>(std::move(sorted))) {}

RatingTimes::RatingTimes(std::initializer_list<Entry> entries) {
  std::vector<Entry> sorted(entries);
  // The stable sort keeps equal ratings in the order given, and unique keeps the first of each
  // run: {2, 0.5}, {1, 1.0}, {2, 0.9} becomes {1, 1.0}, {2, 0.5}.
  std::stable_sort(sorted.begin(), sorted.end(), rating_less);
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const Entry& a, const Entry& b) { return a.first == b.first; }),
               sorted.end());
  *this = RatingTimes(std::move(sorted));
}

RatingTimes::RatingTimes(const std::map<int, double>& times)
    : RatingTimes(std::vector<Entry>(times.begin(), times.end())) {}

RatingTimes RatingTimes::in_rating_order(const std::vector<double>& times) {
  std::vector<Entry> sorted;
  sorted.reserve(times.size());
  for (size_t i = 0; i < times.size(); ++i) sorted.emplace_back(int(i) + 1, times[i]);
  return RatingTimes(std::move(sorted));
}

const std::vector<RatingTimes::Entry>& RatingTimes::entries() const {
  // One lasting empty vector stands in for the null table, so begin() and end(), which each call
  // this, give iterators of the same vector.
  static const std::vector<Entry> none;
  return entries_ ? *entries_ : none;
}

RatingTimes::const_iterator RatingTimes::find(int rating) const {
  // Only ratings are compared, so the 0 is filler.
  auto it = std::lower_bound(begin(), end(), Entry{rating, 0}, rating_less);
  return it != end() && it->first == rating ? it : end();
}

double RatingTimes::at(int rating) const {
  auto it = find(rating);
  if (it == end()) throw std::out_of_range("no dig time for the rating");
  return it->second;
}

void RatingTimes::set(int rating, double time) {
  std::vector<Entry> changed = entries();
  auto it = std::lower_bound(changed.begin(), changed.end(), Entry{rating, 0}, rating_less);
  if (it != changed.end() && it->first == rating) it->second = time;
  else changed.insert(it, {rating, time});
  *this = RatingTimes(std::move(changed));
}

} // namespace vk
