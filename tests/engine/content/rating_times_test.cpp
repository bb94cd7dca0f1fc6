/*
 * Checks RatingTimes, a small table of times kept in rating order and comparable with a std::map,
 * from lookup through listing to changes that must not reach copies.
 */
#include <gtest/gtest.h>

#include "engine/content/rating_times.h"

using namespace vk;

TEST(RatingTimes, ReadsLikeAMapOfRatings) {
  const RatingTimes times{{3, 0.7}, {1, 3.5}, {3, 9.0}, {2, 2.0}}; // a rating given twice keeps its first time
  ASSERT_EQ(times.size(), 3u);
  std::vector<RatingTimes::Entry> in_order(times.begin(), times.end());
  EXPECT_EQ(in_order, (std::vector<RatingTimes::Entry>{{1, 3.5}, {2, 2.0}, {3, 0.7}}));
  EXPECT_EQ(times.find(2)->second, 2.0);
  EXPECT_EQ(times.find(4), times.end());
  // Ratings 0 and 4 lie just outside 1 to 3, so the search must miss at both ends.
  EXPECT_EQ(times.find(0), times.end());
  EXPECT_EQ(times.at(3), 0.7);
  EXPECT_THROW(times.at(5), std::out_of_range);
  EXPECT_EQ(times, (std::map<int, double>{{1, 3.5}, {2, 2.0}, {3, 0.7}}));

  const RatingTimes none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.find(1), none.end());
  EXPECT_EQ(none, RatingTimes::in_rating_order({}));
}

TEST(RatingTimes, ListedTimesTakeRatingsFromOne) {
  // The first time belongs to rating 1, not 0, and a time of 0.0 still gets an entry.
  const RatingTimes times = RatingTimes::in_rating_order({0.0, 1.25, 7.5});
  EXPECT_EQ(times, (RatingTimes{{1, 0.0}, {2, 1.25}, {3, 7.5}}));
}

TEST(RatingTimes, SettingATimeLeavesCopiesAsTheyWere) {
  RatingTimes tool{{1, 4.0}, {3, 0.8}};
  const RatingTimes copy = tool;
  // Rating 2 must land between 1 and 3, since iteration relies on the order.
  tool.set(2, 1.6); // a new rating, between the others
  tool.set(3, 0.5); // a rating it had
  EXPECT_EQ(tool, (RatingTimes{{1, 4.0}, {2, 1.6}, {3, 0.5}}));
  EXPECT_EQ(copy, (RatingTimes{{1, 4.0}, {3, 0.8}}));

  RatingTimes empty;
  empty.set(2, 1.0);
  EXPECT_EQ(empty, (RatingTimes{{2, 1.0}}));
}
