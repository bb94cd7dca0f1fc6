#pragma once
// The running node timers of the loaded blocks, kept so that a step costs in
// proportion to the timers that fall due, not to all of them.
//
// A timer's elapsed time is the sum of the step times added to it since it
// started. Timers that held the same elapsed time when the same step came
// hold the same sum ever after, so the schedule keeps them in one group with
// one count: a step adds its time once per group, and within a group the
// timers are ordered by timeout, so only the due ones are looked at. Every
// elapsed time is the very sum a timer counting on its own would reach.
//
// Each cell's timer has a numbered slot; a group's entries name the slot and
// the start they were made by, so a step checks them without hashing.
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/vec.h"
#include "engine/map/timer_list.h"

namespace vk {

class TimerSchedule {
public:
  struct Due {
    Pos pos;
    NodeTimer timer;
    uint32_t slot = 0; // where the schedule kept it
  };
  // Starts the timer of a cell, in place of one it had.
  void add(const Pos& p, const NodeTimer& timer);
  // Stops a running timer, or forgets one that fell due.
  void remove(const Pos& p);
  // A running timer with the time it has counted; nullopt when the cell has
  // none or its timer fell due.
  std::optional<NodeTimer> find(const Pos& p) const;
  // Whether the cell of a timer that fell due has a running timer again.
  bool started_again(const Due& d) const;
  // The handler of a due timer is about to run: starting that cell's timer
  // again (what most handlers do) then finds its slot without a search.
  void about_to_run(const Due& d) { handled_cell_ = {d.pos, d.slot}; }
  // Adds the step's time to every running timer and answers the ones that
  // fell due (elapsed at most 1e-9 short of the timeout), in position order.
  // They stop running; the caller removes each once handled, unless it was
  // started again (their cells stay known, so that starting them again is cheap).
  std::vector<Due> advance(double dtime);
  size_t running() const { return running_; }

private:
  struct Entry {
    double timeout;
    uint32_t slot;
    uint64_t start; // the start it was made by; an older one is left behind
  };
  struct Group {
    uint64_t id;
    double elapsed;
    size_t live = 0;            // entries of timers still running in the group
    size_t next = 0;            // entries before this one are done
    std::vector<Entry> entries; // ordered by timeout once the group's first step came
  };
  struct Slot {
    Pos pos;
    uint64_t start = 0;      // 0: the slot is free
    Group* group = nullptr;  // nullptr: fell due, not started again yet
    double timeout = 0;
  };
  void leave_group(Slot& s);
  // The slot of a cell with a timer, added when it had none.
  uint32_t slot_for(const Pos& p);

  std::map<uint64_t, Group> groups_; // by id, in the order they began
  // The groups begun since the last step, by the bits of their elapsed time.
  std::unordered_map<uint64_t, Group*> joining_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::unordered_map<Pos, uint32_t, PosHasher> slot_of_;
  struct {
    Pos pos;
    uint32_t slot = 0;
  } handled_cell_;
  uint64_t next_group_ = 0;
  uint64_t next_start_ = 1;
  size_t running_ = 0;
};

} // namespace vk
