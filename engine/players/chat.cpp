/*
 * Sorts each typed line into a command or a message, checks privileges and emits the answers as
 * chat events. A line with a leading slash goes to run_command, which looks the command up, runs
 * it and sends its text to the caller. Any other line passes through the message handlers, and is
 * broadcast only if none of them claims it.
 */
#include "engine/players/chat.h"

#include "engine/console/events.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/players/player_manager.h"

namespace vk {

std::string missing_privileges_text(const PrivilegeSet& missing) {
  return "You don't have permission to run this command (missing privileges: " + privilege_list_text(missing) +
         ").";
}

void Chat::send_player(const std::string& name, const std::string& text) {
  if (!players_.is_connected(name)) return;
  events_.emit("chat", {{"player", name}, {"message", text}});
}

void Chat::send_all(const std::string& text) { events_.emit("chat", {{"message", text}}); }

const ChatCommandDef* Chat::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

Chat::Outcome Chat::run_command(const std::string& name, const std::string& command, const std::string& param) {
  Outcome out;
  const ChatCommandDef* def = find(command);
  if (!def) {
    out.message = "Invalid command: /" + command + ". Use /help for a list of commands.";
  } else if (auto missing = players_.missing_privileges(name, def->privs); !missing.empty()) {
    out.message = missing_privileges_text(missing);
  } else {
    // Logged before the action runs, and only for a caller who has the privileges.
    log_.action(name + " invokes /" + command + (param.empty() ? "" : " " + param));
    ChatCommandDef copy = *def; // the command may replace itself
    auto [ok, text] = copy.func ? copy.func(name, param) : std::make_pair(false, std::string("Command has no action."));
    out.ok = ok;
    out.message = text;
  }
  // Refusals and results both leave through here, so whoever calls this method need not send the
  // message again.
  if (!out.message.empty()) send_player(name, out.message);
  return out;
}

Chat::Outcome Chat::on_chat_line(const std::string& name, const std::string& line) {
  if (starts_with(line, "/")) {
    std::string_view rest = std::string_view(line).substr(1);
    size_t blank = rest.find_first_of(" \t");
    // Without a blank the position is npos and substr takes the whole rest, so "/help" gives the
    // command "help" and an empty param.
    std::string command(rest.substr(0, blank));
    std::string param = blank == std::string_view::npos ? "" : std::string(trim(rest.substr(blank)));
    return run_command(name, command, param);
  }
  Outcome out;
  // Checked before the handlers run, so they see no line from a player without the privilege.
  if (!players_.missing_privileges(name, {"shout"}).empty()) {
    out.message = "You don't have permission to shout.";
    send_player(name, out.message);
    return out;
  }
  // The loop runs over a copy, so a handler may register another one meanwhile; the new one is
  // first asked for the next line.
  for (const auto& fn : std::vector<MessageFn>(on_message_))
    if (fn(name, line)) {
      out.ok = true;
      return out;
    }
  log_.action("CHAT: <" + name + "> " + line);
  send_all("<" + name + "> " + line);
  out.ok = true;
  return out;
}

} // namespace vk
