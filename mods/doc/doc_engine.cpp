// Connects the help framework to the engine's players, forms, chat and sounds.
#include "engine/players/forms.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/inventory_plus/inventory_plus_table.h"

namespace vk {

// Binds the help framework to the engine in both directions: DocHost callbacks carry calls from
// Doc to the engine, and registered handlers carry joins, leaves, submitted fields and commands
// back to Doc. The callbacks capture the Api and the handlers the Doc by reference, so both must
// outlive the registrations. Players travel by name; where a callback needs the player object it
// looks it up on each call, and a failed lookup yields false, an empty list or no button.
DocHost engine_doc_host(Api& api) {
  DocHost host;
  host.show_form = [&api](const std::string& player, const std::string& formname, const std::string& formspec) {
    api.forms().show_formspec(player, formname, formspec);
  };
  host.chat_send = [&api](const std::string& player, const std::string& text) { api.chat().send_player(player, text); };
  host.play_sound = [&api](const std::string& player, const std::string& sound, double gain) {
    SoundParams params;
    params.to_player = player;
    api.effects().sound_play({sound, gain}, params);
  };
  host.has_priv = [&api](const std::string& player, const std::string& priv) {
    auto p = api.players().get(player);
    return p && p->has_privilege(priv);
  };
  host.connected_players = [&api] {
    std::vector<std::string> names;
    for (const auto& p : api.players().connected()) names.push_back(p->player_name());
    return names;
  };
  host.main_list = [&api](const std::string& player) {
    auto p = api.players().get(player);
    const InventoryList* main = p ? p->inventory().list("main") : nullptr;
    return main ? main->stacks() : std::vector<ItemStack>{};
  };
  host.register_inventory_button = [&api](const std::string& player, const std::string& field,
                                          const std::string& label) {
    auto* buttons = api.modules().table<InventoryPlusTable>("inventory_plus");
    if (auto p = api.players().get(player); p && buttons) buttons->register_button(*p, field, label);
  };
  return host;
}

void connect_doc_to_engine(Api& api, Doc& doc) {
  // The host is filled before the handlers are registered, so no event can reach Doc while its
  // callbacks are still unset.
  doc.host = engine_doc_host(api);
  api.players().register_on_joinplayer([&doc](Player& p) { doc.on_join(p.player_name()); });
  api.players().register_on_leaveplayer([&doc](Player& p, bool) { doc.on_leave(p.player_name()); });
  api.forms().register_on_player_receive_fields([&doc](Player& p, const std::string& formname, const FormFields& fields) {
    doc.process_form(p.player_name(), formname, fields);
    return false;
  });
  DocPrivilege priv = doc_reveal_privilege();
  api.players().register_privilege(priv.name, priv.description, priv.give_to_singleplayer);
  for (DocChatCommand& c : doc_chat_commands(doc)) {
    ChatCommandDef def;
    def.description = c.description;
    // With no privilege named, privs stays as constructed; storing the empty name would demand a
    // privilege called "".
    if (!c.privilege.empty()) def.privs = {c.privilege};
    // Only run is moved out of the command; c.name is still read below for the registration.
    def.func = [run = std::move(c.run)](const std::string& name, const std::string& param) {
      return std::make_pair(true, run(name, param));
    };
    api.chat().register_chatcommand(c.name, std::move(def));
  }
}

} // namespace vk
