#pragma once
// A stand-in for the players part of the engine as the help modules see it:
// it records forms, chat lines and sounds, and answers privileges, the
// connected players and their main lists from its own tables.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mods/doc/doc.h"

namespace vk::test {

struct FakeDocHost {
  struct Form {
    std::string player, name, formspec;
  };
  struct Sound {
    std::string player, name;
    double gain;
  };
  std::vector<Form> forms;
  std::vector<std::pair<std::string, std::string>> chats;
  std::vector<Sound> sounds;
  std::map<std::string, std::set<std::string>> privs;
  std::vector<std::string> connected;
  std::map<std::string, std::vector<ItemStack>> main_lists;

  void attach(Doc& doc) {
    doc.host.show_form = [this](const std::string& p, const std::string& n, const std::string& f) {
      forms.push_back({p, n, f});
    };
    doc.host.chat_send = [this](const std::string& p, const std::string& t) { chats.emplace_back(p, t); };
    doc.host.play_sound = [this](const std::string& p, const std::string& n, double g) {
      sounds.push_back({p, n, g});
    };
    doc.host.has_priv = [this](const std::string& p, const std::string& priv) {
      return privs[p].count(priv) != 0;
    };
    doc.host.connected_players = [this] { return connected; };
    doc.host.main_list = [this](const std::string& p) { return main_lists[p]; };
  }
  const Form* last_form() const { return forms.empty() ? nullptr : &forms.back(); }
};

} // namespace vk::test
