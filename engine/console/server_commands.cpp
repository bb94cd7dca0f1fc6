/*
 * Wires console commands to the engine as lambdas that read their arguments, act on the engine and
 * answer with a JSON object. Arguments outside their range raise CommandError before the engine is
 * touched, so a refused line changes nothing. The lambdas hold the engine by reference and may run
 * only while it lives.
 */
#include "engine/console/server_commands.h"

#include "engine/server/engine.h"

namespace vk {

namespace {
// One line must end in bounded time: steps below a millisecond would add
// nothing to the game time, and a line runs at most this many steps.
constexpr double kMinStepLength = 0.001;
constexpr double kMaxStepsPerLine = 1e5;
} // namespace

void register_server_commands(Engine& e) {
  e.console.add("setting", "KEY [VALUE]", [&e](const CommandArgs& a) {
    const std::string& key = a.word(0, "KEY");
    if (a.has(1)) e.settings.set(key, a.rest(1));
    // Read back after the write, so the answer shows what the settings now hold; a key without a
    // value answers null.
    auto v = e.settings.get(key);
    Json out = Json::object();
    out["value"] = v ? Json(*v) : Json(nullptr);
    return out;
  });
  e.console.add("time", "[FRACTION]", [&e](const CommandArgs& a) {
    if (a.has(0)) {
      double t = a.number(0, "FRACTION");
      if (t < 0 || t > 1) throw CommandError("time of day must lie between 0 and 1");
      e.clock.set_time_of_day(t);
    }
    return Json{{"time", e.clock.time_of_day()}, {"gametime", e.clock.game_time()}, {"day", e.clock.day_count()}};
  });
  e.console.add("step", "SECONDS [DTIME]", [&e](const CommandArgs& a) {
    double seconds = a.number(0, "SECONDS");
    double dtime = a.has(1) ? a.number(1, "DTIME") : 0.1;
    if (seconds < 0 || seconds > 1e7) throw CommandError("SECONDS must lie between 0 and 10000000");
    if (dtime < kMinStepLength || dtime > 60) throw CommandError("DTIME must lie between 0.001 and 60");
    // The lower bound on DTIME above keeps this division away from zero. At the default 0.1, 10000
    // seconds make exactly 100000 steps and pass; 20000 seconds need a DTIME of at least 0.2.
    if (seconds / dtime > kMaxStepsPerLine) throw CommandError("at most 100000 steps a line: raise DTIME or split SECONDS");
    e.run_for(seconds, dtime);
    return Json{{"gametime", e.clock.game_time()}};
  });
  e.console.add("save", "", [&e](const CommandArgs&) {
    e.save();
    return Json::object();
  });
  e.console.add("quit", "", [&e](const CommandArgs&) {
    e.request_quit();
    return Json::object();
  });
  e.console.add("help", "", [&e](const CommandArgs&) {
    Json list = Json::array();
    for (const auto& [name, usage] : e.console.commands()) list.push_back(name + (usage.empty() ? "" : " " + usage));
    return Json{{"commands", list}};
  });
}

} // namespace vk
