/*
 * Registers the engine's commands as lambdas that split their parameter text, check it and answer
 * with a success flag and a text for the caller. Granting and revoking share one function, which
 * decides by itself whether the caller may make the change. Where the needed privilege depends on
 * the parameters, the command is registered with none and checks inside; otherwise Chat checks the
 * registered set before the lambda runs. The lambdas hold references to the objects passed in, so
 * these must outlive the commands.
 */
#include "engine/players/chat_builtin.h"

#include <cmath>
#include <cstdio>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/players/chat.h"
#include "engine/content/inventory_ops.h"
#include "engine/players/player_manager.h"

namespace vk {

namespace {
using Result = std::pair<bool, std::string>;

// "NAME rest" -> (NAME, rest)
std::pair<std::string, std::string> first_word(const std::string& param) {
  // Blanks around both parts are dropped, while those inside the rest stay: " bob  default:dirt 5
  // " gives "bob" and "default:dirt 5". A single word leaves the rest empty, which callers use to
  // detect a missing argument.
  std::string_view t = trim(param);
  size_t blank = t.find_first_of(" \t");
  if (blank == std::string_view::npos) return {std::string(t), ""};
  return {std::string(t.substr(0, blank)), std::string(trim(t.substr(blank)))};
}

// Works out the full set of privileges first, then checks the caller against that set, and only
// then changes the target. A refused request therefore changes nothing, even if part of it would
// have been allowed.
Result change_privs(PlayerManager& players, Settings& settings, const std::string& caller, const std::string& param,
                    bool grant) {
  auto [target, list] = first_word(param);
  const char* usage = grant ? "Usage: /grant <name> (<privilege> [, <privilege2> ...] | all)"
                            : "Usage: /revoke <name> (<privilege> [, <privilege2> ...] | all)";
  if (target.empty() || list.empty()) return {false, usage};
  auto& registry = players.privilege_registry();
  PrivilegeSet privs;
  // For a grant, "all" means every registered privilege; for a revoke, it means what the target
  // holds now. The held ones are not compared with the registry, so one that is no longer
  // registered does not stop the revoke here.
  if (list == "all") {
    if (grant) {
      for (const auto& n : registry.names()) privs.insert(n);
    } else {
      privs = players.get_privileges(target).value_or(PrivilegeSet{});
    }
  } else {
    privs = parse_privilege_list(list);
    // One unknown name rejects the whole list, for revoking as well as for granting.
    for (const auto& p : privs)
      if (!registry.registered(p)) return {false, "Unknown privilege: " + p};
  }
  // Also reached when "all" is to be revoked and the target holds nothing or is not known.
  if (privs.empty()) return {false, usage};
  // `privs` allows any change; `basic_privs` only the basic privileges.
  PrivilegeSet basic = parse_privilege_list(settings.get_string("basic_privs", "interact, shout"));
  // A single privilege outside the basic set makes the whole request need `privs`. With the
  // default setting, "interact, shout" can be granted with `basic_privs`, but "interact, fly"
  // cannot.
  bool only_basic = true;
  for (const auto& p : privs)
    if (!basic.count(p)) only_basic = false;
  bool allowed = players.missing_privileges(caller, {"privs"}).empty() ||
                 (only_basic && players.missing_privileges(caller, {"basic_privs"}).empty());
  if (!allowed) {
    // Names the lesser privilege when it would have been enough for this request.
    PrivilegeSet missing{only_basic ? "basic_privs" : "privs"};
    return {false, missing_privileges_text(missing)};
  }
  auto changed = grant ? players.grant(target, privs, caller) : players.revoke(target, privs, caller);
  if (!changed) return {false, "Player " + target + " does not exist."};
  // Reads the privileges back after the change, so the answer shows the whole resulting set and
  // not just the names asked for. The dereference relies on the successful change above, which
  // means that the target exists.
  return {true, "Privileges of " + target + ": " + privilege_list_text(*players.get_privileges(target))};
}

std::string time_text(double time_of_day) {
  // Rounds to the nearest minute, and the modulo wraps the end of the day: 0.9999 is 1439.856
  // minutes, which rounds to 1440 and shows as 00:00 instead of 24:00.
  int minutes = int(std::floor(time_of_day * 24 * 60 + 0.5)) % (24 * 60);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// "HH:MM" or a whole number of 0..24000 (24000 parts of a day).
std::optional<double> parse_time_of_day(const std::string& text) {
  auto colon = text.find(':');
  if (colon != std::string::npos) {
    auto h = parse_int(std::string_view(text).substr(0, colon));
    auto m = parse_int(std::string_view(text).substr(colon + 1));
    // Both parts must be numbers within range, so "24:00" is refused although the plain number
    // 24000 is accepted.
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59) return std::nullopt;
    // "06:30" is 390 minutes of 1440, about 0.271 of a day.
    return double(*h * 60 + *m) / (24 * 60);
  }
  auto n = parse_int(text);
  if (!n || *n < 0 || *n > 24000) return std::nullopt;
  // The modulo turns 24000 into 0, so the result stays below 1; 6000 gives 0.25.
  return double(*n % 24000) / 24000.0;
}
} // namespace

void register_builtin_chatcommands(Chat& chat, PlayerManager& players, Clock& clock, ItemRegistry& items,
                                   Settings& settings) {
  chat.register_chatcommand("privs", {"[<name>]", "Show privileges of yourself or another player", {},
                                      [&players](const std::string& caller, const std::string& param) -> Result {
                                        std::string name = param.empty() ? caller : std::string(trim(param));
                                        auto privs = players.get_privileges(name);
                                        if (!privs) return {false, "Player " + name + " does not exist."};
                                        return {true, "Privileges of " + name + ": " + privilege_list_text(*privs)};
                                      }});
  // No privilege is registered for this command or for revoke, since either of two can be enough;
  // change_privs makes the check.
  chat.register_chatcommand("grant", {"<name> (<privilege> [, <privilege2> ...] | all)",
                                      "Give privileges to player", {},
                                      [&players, &settings](const std::string& caller, const std::string& param) {
                                        return change_privs(players, settings, caller, param, true);
                                      }});
  chat.register_chatcommand("revoke", {"<name> (<privilege> [, <privilege2> ...] | all)",
                                       "Remove privileges from player", {},
                                       [&players, &settings](const std::string& caller, const std::string& param) {
                                         return change_privs(players, settings, caller, param, false);
                                       }});
  chat.register_chatcommand(
      "time", {"[<0..23>:<0..59> | <0..24000>]", "Show or set time of day", {},
               [&players, &clock](const std::string& caller, const std::string& param) -> Result {
                 // Reading the time is open to everyone, so `settime` is asked for only once a
                 // parameter is given.
                 if (param.empty()) return {true, "Current time is " + time_text(clock.time_of_day()) + "."};
                 auto missing = players.missing_privileges(caller, {"settime"});
                 if (!missing.empty()) return {false, missing_privileges_text(missing)};
                 auto t = parse_time_of_day(std::string(trim(param)));
                 if (!t) return {false, "Invalid time (use HH:MM or a number from 0 to 24000)."};
                 clock.set_time_of_day(*t);
                 // Shows the parsed value, so 24000 is confirmed as 00:00.
                 return {true, "Time of day changed to " + time_text(*t) + "."};
               }});
  chat.register_chatcommand(
      "give", {"<name> <ItemString>", "Give item to player", {"give"},
               [&players, &items](const std::string&, const std::string& param) -> Result {
                 auto [name, itemstring] = first_word(param);
                 if (name.empty() || itemstring.empty()) return {false, "Usage: /give <name> <ItemString>"};
                 // The item goes straight into the inventory of the player object, so the target
                 // has to be connected.
                 auto player = players.get(name);
                 if (!player) return {false, "Player " + name + " is not connected."};
                 std::string error;
                 auto stack = parse_item_string(itemstring, &error);
                 if (!stack || stack->empty()) return {false, "Cannot give an invalid item (" + error + ")."};
                 // The resolved name replaces the given one before the check, so the check and the
                 // inventory both work with the same name.
                 stack->set_name(items.resolve(stack->name()));
                 if (!items.registered(stack->name())) return {false, "Cannot give an unknown item: " + stack->name()};
                 InventoryList* main = player->inventory().list("main");
                 if (!main) return {false, name + " has no main list."};
                 // The count is kept because the answer needs it next to what is left over.
                 int asked = stack->count();
                 ItemStack left = add_item(*main, *stack, items);
                 // A partial fit still counts as success: if 10 were asked for and 4 are left, the
                 // answer says 6 were given. The leftover is neither dropped nor kept.
                 if (!left.empty())
                   return {true, std::to_string(asked - left.count()) + " of " + itemstring + " given to " + name +
                                     "; the rest did not fit."};
                 return {true, "\"" + itemstring + "\" added to inventory of " + name + "."};
               }});
  chat.register_chatcommand(
      "help", {"[<command>]", "Get help for commands", {},
               [&chat, &players](const std::string& caller, const std::string& param) -> Result {
                 if (param.empty()) {
                   std::string list;
                   for (const auto& [name, def] : chat.commands()) {
                     // The list leaves out commands the caller may not run, whereas asking for one
                     // command by name describes it to anyone, with its privileges.
                     if (!players.missing_privileges(caller, def.privs).empty()) continue;
                     list += (list.empty() ? "" : ", ") + name;
                   }
                   return {true, "Available commands: " + list + "\nUse '/help <command>' to get more information."};
                 }
                 std::string name(trim(param));
                 // Commands are stored without the slash, so "/help /time" finds the same entry as
                 // "/help time".
                 if (starts_with(name, "/")) name.erase(0, 1);
                 const ChatCommandDef* def = chat.find(name);
                 if (!def) return {false, "Command not available: " + name};
                 std::string text = "/" + name + (def->params.empty() ? "" : " " + def->params) + ": " + def->description;
                 if (!def->privs.empty()) text += " (" + privilege_list_text(def->privs) + ")";
                 return {true, text};
               }});
}

} // namespace vk
