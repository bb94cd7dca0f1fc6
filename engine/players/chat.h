#pragma once
// Chat: lines to one player or to all, chat messages from players, and the
// chat commands ("/name param") with their required privileges.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/players/privileges.h"

namespace vk {

class PlayerManager;
class Events;
class Log;

struct ChatCommandDef {
  std::string params;
  std::string description;
  PrivilegeSet privs;
  // (success, text for the caller); an empty text sends nothing.
  std::function<std::pair<bool, std::string>(const std::string& name, const std::string& param)> func;
};

class Chat {
public:
  // true: handled, the line is not broadcast.
  using MessageFn = std::function<bool(const std::string& name, const std::string& message)>;

  Chat(PlayerManager& players, Events& events, Log& log) : players_(players), events_(events), log_(log) {}

  void send_player(const std::string& name, const std::string& text);
  void send_all(const std::string& text);

  // Registering a name again replaces the command.
  void register_chatcommand(const std::string& name, ChatCommandDef def) { commands_[name] = std::move(def); }
  const std::map<std::string, ChatCommandDef>& commands() const { return commands_; }
  const ChatCommandDef* find(const std::string& name) const;
  void register_on_chat_message(MessageFn fn) { on_message_.push_back(std::move(fn)); }

  struct Outcome {
    bool ok = false;
    std::string message; // what the player was told
  };
  // A line typed by a player: "/command param" runs the command, anything
  // else is a chat message (needs `shout`). The answer goes to the player.
  Outcome on_chat_line(const std::string& name, const std::string& line);
  Outcome run_command(const std::string& name, const std::string& command, const std::string& param);

private:
  PlayerManager& players_;
  Events& events_;
  Log& log_;
  std::map<std::string, ChatCommandDef> commands_;
  std::vector<MessageFn> on_message_;
};

// "You don't have permission to run this command (missing privileges: a, b)."
std::string missing_privileges_text(const PrivilegeSet& missing);

} // namespace vk
