/*
 * Builds the skin table from the probed textures, publishes it under its global name and connects
 * it to joining players, submitted form fields and the chat command. The handlers only pass their
 * arguments on to the table.
 */
#include "mods/vkt_skins/vkt_skins.h"

#include <memory>

#include "engine/players/forms.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_skins/vkt_skins_table.h"

namespace vk {

void load_vkt_skins(Api& api) {
  std::string modpath = api.modules().folder("vkt_skins");
  // The handlers below capture this reference, not a shared pointer, so the table must stay alive
  // as long as they can be called.
  auto& skins = api.modules().set_table(
      "vkt_skins", std::make_shared<VktSkins>(api, probe_skins(modpath, api.log()), modpath));
  // Registered after the inventory screens' join (load order), whose form the skin rebuilds.
  api.players().register_on_joinplayer([&skins](Player& p) { skins.on_join(p); });
  api.forms().register_on_player_receive_fields(
      [&skins](Player& p, const std::string& formname, const FormFields& fields) {
        skins.on_fields(p, formname, fields);
        return false;
      });
  ChatCommandDef setskin;
  setskin.params = "[<player>] [<skin number>]";
  setskin.description = "Select player skin of yourself or another player";
  setskin.func = [&skins](const std::string& name, const std::string& param) {
    return skins.setskin_command(name, param);
  };
  api.chat().register_chatcommand("setskin", std::move(setskin));
}

} // namespace vk
