#include "engine/map/timer_schedule.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Every timer counting on its own, as a step did before the schedule: the
// schedule must answer the same timers at the same steps, elapsed bit for bit.
struct CountingAlone {
  std::map<Pos, NodeTimer> timers;
  std::vector<TimerSchedule::Due> advance(double dtime) {
    std::vector<TimerSchedule::Due> due;
    for (auto it = timers.begin(); it != timers.end();) {
      it->second.elapsed += dtime;
      if (it->second.elapsed + 1e-9 >= it->second.timeout) {
        due.push_back({it->first, it->second});
        it = timers.erase(it);
      } else {
        ++it;
      }
    }
    return due;
  }
};

void expect_same(const std::vector<TimerSchedule::Due>& got, const std::vector<TimerSchedule::Due>& want, int step) {
  ASSERT_EQ(got.size(), want.size()) << "step " << step;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].pos, want[i].pos) << "step " << step;
    EXPECT_EQ(std::bit_cast<uint64_t>(got[i].timer.elapsed), std::bit_cast<uint64_t>(want[i].timer.elapsed))
        << "step " << step << " at " << pos_to_string(got[i].pos);
    EXPECT_EQ(got[i].timer.timeout, want[i].timer.timeout);
  }
}

} // namespace

TEST(TimerScheduleTest, FiresTheSameTimersWithTheSameElapsedTimesAsCountingAlone) {
  std::mt19937 rng(7);
  // Step times whose sums round differently from their products, and
  // elapsed times that start on, between and past the timeouts.
  const double steps[] = {0.1, 0.05, 1.0 / 3, 0.07, 1.0, 0.3};
  const double timeouts[] = {0.3, 1, 2.5, 30, 0.1, 1e-10};
  const double starts[] = {0, 0, 0, 0.2, 1.0 / 3, 29.9, 31, -1};
  TimerSchedule schedule;
  CountingAlone alone;
  for (int step = 0; step < 3000; ++step) {
    for (int n = int(rng() % 6); n > 0; --n) {
      Pos p{int(rng() % 12), int(rng() % 3), int(rng() % 12)};
      switch (rng() % 4) {
      case 0:
        schedule.remove(p);
        alone.timers.erase(p);
        break;
      default: {
        NodeTimer t{timeouts[rng() % 6], starts[rng() % 8]};
        schedule.add(p, t);
        alone.timers[p] = t;
      }
      }
    }
    double dtime = steps[rng() % 6];
    const auto due = schedule.advance(dtime);
    expect_same(due, alone.advance(dtime), step);
    // The handlers: each may stop or start timers, its own or other cells'
    // (freed slots are taken again); then, unless it started its own, it is
    // re-armed or done with.
    for (const auto& d : due) {
      schedule.about_to_run(d);
      for (int n = int(rng() % 3); n > 0; --n) {
        const Pos p = rng() % 2 ? d.pos : Pos{int(rng() % 12), int(rng() % 3), int(rng() % 12)};
        if (rng() % 2) {
          schedule.remove(p);
          alone.timers.erase(p);
        } else {
          const NodeTimer t{timeouts[rng() % 6], starts[rng() % 8]};
          schedule.add(p, t);
          alone.timers[p] = t;
        }
      }
      const bool again = alone.timers.count(d.pos) != 0;
      ASSERT_EQ(schedule.started_again(d), again) << "step " << step << " at " << pos_to_string(d.pos);
      if (again) continue;
      if (rng() % 3 == 0) {
        schedule.add(d.pos, {d.timer.timeout, 0});
        alone.timers[d.pos] = {d.timer.timeout, 0};
      } else {
        schedule.remove(d.pos);
      }
    }
    ASSERT_EQ(schedule.running(), alone.timers.size());
    for (const auto& [p, t] : alone.timers) {
      auto counted = schedule.find(p);
      ASSERT_TRUE(counted);
      EXPECT_EQ(std::bit_cast<uint64_t>(counted->elapsed), std::bit_cast<uint64_t>(t.elapsed));
    }
  }
}

TEST(TimerScheduleTest, ATimeoutThatIsNotANumberNeverFallsDueAndHoldsNoOtherBack) {
  TimerSchedule schedule;
  const double inf = std::numeric_limits<double>::infinity();
  schedule.add({0, 0, 0}, {std::nan(""), 0});
  schedule.add({1, 0, 0}, {inf, inf});
  schedule.add({2, 0, 0}, {5, 4.5});
  auto due = schedule.advance(1);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].pos, (Pos{1, 0, 0}));
  EXPECT_EQ(due[1].pos, (Pos{2, 0, 0}));
  EXPECT_TRUE(schedule.find({0, 0, 0}));
  EXPECT_EQ(schedule.find({0, 0, 0})->elapsed, 1);
}

class WorldTimerTest : public MapTest {
protected:
  WorldTimerTest() {
    ItemDef clock = node_def("t:clock");
    clock.on_timer = [this](Pos p, double elapsed) {
      fired.push_back({p, elapsed});
      return true;
    };
    reg(clock);
    emerge({0, 0, 0}, {31, 15, 15});
  }
  std::vector<std::pair<Pos, double>> fired;
};

TEST_F(WorldTimerTest, ANodeChangedByAnyWayStopsItsTimer) {
  const Pos set{1, 1, 1}, voxel{2, 2, 2}, stopped{3, 3, 3}, kept{20, 1, 1};
  for (Pos p : {set, voxel, stopped, kept}) {
    world.set_node(p, Node{"t:clock"});
    world.start_timer(p, 1);
  }
  world.set_node(set, Node{"t:clock", 0, 1}); // set again: the timer goes with the old node
  VoxelBuffer buf = world.read_area(voxel, voxel);
  buf.content[0] = world.items().content_id("t:stone");
  world.write_area(buf);
  world.stop_timer(stopped);
  world.run_timers(1);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].first, kept);
  for (Pos p : {set, voxel, stopped}) EXPECT_FALSE(world.get_timer(p)) << pos_to_string(p);
}

TEST_F(WorldTimerTest, AWrittenBlockStoresTheCountedTimeAndAnUnloadedOneCountsNoMore) {
  const Pos p{17, 1, 1};
  world.set_node(p, Node{"t:clock"});
  world.start_timer(p, 10, 0.25);
  for (int i = 0; i < 3; ++i) world.run_timers(0.1);
  const double counted = ((0.25 + 0.1) + 0.1) + 0.1;
  EXPECT_EQ(world.get_timer(p)->elapsed, counted);
  ASSERT_TRUE(world.unload_block({1, 0, 0}));
  EXPECT_FALSE(world.get_timer(p));
  world.run_timers(20); // the other block's step: nothing of the unloaded one fires
  EXPECT_TRUE(fired.empty());
  auto stored = world.block_store().load({1, 0, 0});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->timers.at(local_index(p)).elapsed, counted);
  ASSERT_TRUE(world.load_block({1, 0, 0}));
  EXPECT_EQ(world.get_timer(p)->elapsed, counted); // no game time passed while it was away
  world.run_timers(9.6);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].second, counted + 9.6);
}

// A handler that stops its own timer and starts another cell's (which takes
// the freed place in the schedule) is re-armed by its true result; one that
// also starts its own again keeps that start.
TEST_F(WorldTimerTest, AHandlerStoppingItsTimerAndStartingAnotherIsReArmedUnlessItStartedItsOwn) {
  const Pos relay{1, 1, 1}, restarted{5, 1, 1}, other{9, 1, 1}, another{13, 1, 1};
  ItemDef def = node_def("t:relay");
  def.on_timer = [&](Pos p, double) {
    world.stop_timer(p);
    world.start_timer(p == relay ? other : another, 50);
    if (p == restarted) world.start_timer(p, 7, 0.5);
    return true;
  };
  reg(def);
  for (Pos p : {relay, restarted}) {
    world.set_node(p, Node{"t:relay"});
    world.start_timer(p, 2);
  }
  for (Pos p : {other, another}) world.set_node(p, Node{"t:clock"});
  world.run_timers(2);
  EXPECT_EQ(world.get_timer(relay), (NodeTimer{2, 0}));
  EXPECT_EQ(world.get_timer(restarted), (NodeTimer{7, 0.5}));
  EXPECT_EQ(world.get_timer(other), (NodeTimer{50, 0}));
  EXPECT_EQ(world.get_timer(another), (NodeTimer{50, 0}));
  world.run_timers(2);
  EXPECT_EQ(world.get_timer(relay), (NodeTimer{2, 0}));
  EXPECT_TRUE(fired.empty());
}

// A timer started again, by the game or by its own handler, is stored with
// its new timeout and the time counted since.
TEST_F(WorldTimerTest, AWrittenBlockStoresTheTimeoutOfTheLastStart) {
  const Pos restarted{17, 1, 1}, own{18, 1, 1};
  ItemDef def = node_def("t:slower");
  def.on_timer = [&](Pos p, double) {
    world.start_timer(p, 8, 0.5);
    return true;
  };
  reg(def);
  world.set_node(restarted, Node{"t:clock"});
  world.set_node(own, Node{"t:slower"});
  world.start_timer(restarted, 10);
  world.start_timer(own, 1);
  world.run_timers(1);
  world.start_timer(restarted, 3, 1.25);
  world.run_timers(0.5);
  ASSERT_TRUE(world.unload_block({1, 0, 0}));
  auto stored = world.block_store().load({1, 0, 0});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->timers.at(local_index(restarted)), (NodeTimer{3, 1.75}));
  EXPECT_EQ(stored->timers.at(local_index(own)), (NodeTimer{8, 1}));
  EXPECT_TRUE(fired.empty());
}
