#include "engine/verbs/server_commands.h"

#include <utility>

#include "engine/players/engine_spawn.h"
#include "engine/server/engine.h"
#include "engine/storage/world_storage.h"

namespace vk {

namespace {

Json storage_values(const ModStorage& storage) {
  Json values = Json::object();
  for (const auto& key : storage.keys()) values[key] = storage.get_string(key);
  return values;
}

// "+kind" or "-kind": the kind and whether the console prints it.
std::pair<std::string, bool> event_switch(const std::string& word) {
  std::string kind = word.size() > 1 ? word.substr(1) : "";
  bool known_sign = word[0] == '+' || word[0] == '-';
  bool plain = !kind.empty() && kind.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
  if (!known_sign || !plain) throw CommandError("bad event switch \"" + word + "\": expected +KIND or -KIND");
  return {kind, word[0] == '+'};
}

// Settings whose values the `setting` verb checks before it stores them:
// the reason a value is refused, or "".
struct SettingCheck {
  const char* key;
  std::string (*refusal)(const std::string& value);
};
constexpr SettingCheck kSettingChecks[] = {
    {"static_spawnpoint",
     [](const std::string& value) -> std::string {
       if (value.empty() || parse_spawnpoint(value)) return "";
       return "static_spawnpoint must be X,Y,Z inside the world (each coordinate within 31000)";
     }},
};

// One line must end in bounded time: steps below a millisecond would add
// nothing to the game time, and a line runs at most this many steps.
constexpr double kMinStepLength = 0.001;
constexpr double kMaxStepsPerLine = 1e5;
} // namespace

void register_server_commands(Engine& e) {
  e.console.add("setting", "KEY [VALUE]", "reads or sets a setting; answers its value (null when unset)", [&e](const CommandArgs& a) {
    const std::string& key = a.word(0, "KEY");
    if (a.has(1)) {
      const std::string value = a.rest(1);
      for (const SettingCheck& check : kSettingChecks)
        if (key == check.key)
          if (std::string why = check.refusal(value); !why.empty()) throw CommandError(why);
      e.settings.set(key, value);
    }
    auto v = e.settings.get(key);
    Json out = Json::object();
    out["value"] = v ? Json(*v) : Json(nullptr);
    return out;
  });
  e.console.add("time", "[FRACTION]", "reads or sets the time of day (0 to 1); answers time of day, game time and day count", [&e](const CommandArgs& a) {
    if (a.has(0)) {
      double t = a.number(0, "FRACTION");
      if (t < 0 || t > 1) throw CommandError("time of day must lie between 0 and 1");
      e.clock.set_time_of_day(t);
    }
    return Json{{"time", e.clock.time_of_day()}, {"gametime", e.clock.game_time()}, {"day", e.clock.day_count()}};
  });
  e.console.add("step", "SECONDS [DTIME]", "runs server steps of DTIME (default 0.1) until SECONDS of game time passed; answers the game time", [&e](const CommandArgs& a) {
    double seconds = a.number(0, "SECONDS");
    double dtime = a.has(1) ? a.number(1, "DTIME") : 0.1;
    if (seconds < 0 || seconds > 1e7) throw CommandError("SECONDS must lie between 0 and 10000000");
    if (dtime < kMinStepLength || dtime > 60) throw CommandError("DTIME must lie between 0.001 and 60");
    if (seconds / dtime > kMaxStepsPerLine) throw CommandError("at most 100000 steps a line: raise DTIME or split SECONDS");
    e.run_for(seconds, dtime);
    return Json{{"gametime", e.clock.game_time()}};
  });
  e.console.add("status", "", "the loaded and active blocks, the generation and liquid queues, objects, players and the step times of the last 100 steps", [&e](const CommandArgs& a) {
    if (a.has(0)) throw CommandError("status takes no arguments");
    StepTimes::Summary steps = e.step_times.summary();
    return Json{{"loaded_blocks", e.world.loaded_block_count()},
                {"active_blocks", e.world.active_block_count()},
                {"emerge_queue", {{"chunks", e.world.pending_chunks()}, {"waiting_blocks", e.emerge.waiting_blocks()}}},
                {"liquids", {{"queued", e.world.pending_liquid_updates()}, {"last_pass", e.world.liquid_cells_last_pass()}}},
                {"objects", e.objects.size()},
                {"players", e.players.connected().size()},
                {"step_ms",
                 {{"steps", steps.steps}, {"median", steps.median_ms}, {"p99", steps.p99_ms}, {"max", steps.max_ms}}}};
  });
  e.console.add("save", "", "writes every changed block, player and module storage in one round", [&e](const CommandArgs&) {
    SaveResult result = e.save();
    if (!result.ok()) return error_answer("save failed, kept in memory for the next round: " + result.message());
    return Json::object();
  });
  e.console.add("quit", "", "saves and shuts down cleanly", [&e](const CommandArgs&) {
    e.request_quit();
    return Json::object();
  });
  e.console.add("storage", "MODULE [KEY [VALUE]]", "reads all, reads one or sets a module's storage values", [&e](const CommandArgs& a) {
    const std::string& module = a.word(0, "MODULE");
    if (!e.modules.present(module)) throw CommandError("no module \"" + module + "\" in this server");
    ModStorage& storage = e.storage().mod_storage(module);
    if (!a.has(1)) return Json{{"values", storage_values(storage)}};
    const std::string& key = a.word(1, "KEY");
    if (a.has(2)) storage.set_string(key, a.rest(2));
    return Json{{"value", storage.contains(key) ? Json(storage.get_string(key)) : Json(nullptr)}};
  });
  e.console.add("events", "[+KIND|-KIND ...]", "hides (-KIND) or shows again (+KIND) an event kind in the output; answers the hidden kinds", [&e](const CommandArgs& a) {
    std::vector<std::pair<std::string, bool>> switches;
    for (size_t i = 0; a.has(i); ++i) switches.push_back(event_switch(a.word(i, "switch")));
    for (const auto& [kind, printed] : switches) e.events.set_hidden(kind, !printed);
    const auto& hidden = e.events.hidden();
    return Json{{"hidden", std::vector<std::string>(hidden.begin(), hidden.end())}};
  });
  e.console.add("help", "[VERB]", "every verb with its syntax and what it does, or one verb's", [&e](const CommandArgs& a) {
    if (auto verb = a.optional_word(0)) {
      auto found = e.console.command(*verb);
      if (!found) return Console::unknown_command(*verb);
      return Json{{"command", found->syntax()}, {"summary", found->summary}};
    }
    Json list = Json::array(), summaries = Json::object();
    for (const auto& d : e.console.commands()) {
      list.push_back(d.syntax());
      summaries[d.name] = d.summary;
    }
    return Json{{"commands", list}, {"summaries", summaries}};
  });
}

} // namespace vk
