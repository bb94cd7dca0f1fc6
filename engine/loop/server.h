#pragma once
// The server loop: step callbacks, delayed calls, the engine's own per-step
// phases (node timers, periodic node rules, entities, saving) and shutdown.
// Everything runs on the one game thread.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vk {

class Clock;
class Log;

// What one save round could not write: one line per failed hook, "what:
// why". An empty list is a round that wrote everything.
struct SaveResult {
  std::vector<std::string> failures;
  bool ok() const { return failures.empty(); }
  std::string message() const;
};

class Server {
public:
  using StepFn = std::function<void(double dtime)>;

  // The phase order of one step; engine concerns register at these points.
  enum Phase : int {
    phase_step_callbacks = 100,
    phase_delayed_calls = 200,
    phase_emerge = 250,
    phase_node_timers = 300,
    phase_node_rules = 400,
    phase_entities = 500,
    phase_players = 600,
    phase_storage = 900,
  };

  Server(Clock& clock, Log& log) : clock_(clock), log_(log) {}

  void register_step(StepFn fn) { step_callbacks_.push_back(std::move(fn)); }
  // Runs `fn` once `seconds` of game time have passed (zero: after loading or
  // at the next step). Calls due in the same step run in scheduling order.
  void after(double seconds, std::function<void()> fn);
  void register_on_shutdown(std::function<void()> fn) { on_shutdown_.push_back(std::move(fn)); }

  // Engine concerns run their per-step work at a phase, in registration order.
  void add_phase(int order, StepFn fn) { phases_.emplace(order, std::move(fn)); }
  // Writes every changed thing of one concern (`what`) to the world; called by
  // `save`, the periodic rounds and shutdown, in registration order. A hook
  // reports that it could not write by throwing: the error is logged, the
  // other hooks still run and the round's result names it.
  void add_save_hook(std::string what, std::function<void()> fn) {
    save_hooks_.push_back({std::move(what), std::move(fn)});
  }

  void step(double dtime);
  // A full round writes everything changed; a periodic one may leave for
  // later what can be made again after a crash (hooks ask `round()`).
  enum class SaveRound { full, periodic };
  SaveResult save(SaveRound round = SaveRound::full);
  // The kind of the round running now (full outside a round).
  SaveRound round() const { return round_; }
  // The result of the latest round (ok before the first).
  const SaveResult& last_save() const { return last_save_; }
  // Runs the shutdown callbacks, then saves. Idempotent.
  void shutdown();
  bool is_shut_down() const { return shut_down_; }

  size_t pending_delayed_calls() const { return delayed_.size(); }

private:
  void run_delayed_calls();

  struct Delayed {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  struct SaveHook {
    std::string what;
    std::function<void()> fn;
  };
  Clock& clock_;
  Log& log_;
  std::vector<StepFn> step_callbacks_;
  std::vector<Delayed> delayed_;
  uint64_t next_order_ = 0;
  std::vector<std::function<void()>> on_shutdown_;
  std::multimap<int, StepFn> phases_;
  std::vector<SaveHook> save_hooks_;
  SaveResult last_save_;
  SaveRound round_ = SaveRound::full;
  bool shut_down_ = false;
};

} // namespace vk
