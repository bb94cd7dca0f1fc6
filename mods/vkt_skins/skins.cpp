// Applying skins: the number checks, the tables and metadata, the hand-over
// to the player-model module and the inventory form, and the join skin.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/crafting/inventory_screens.h"
#include "mods/vkt_player/vkt_player_table.h"
#include "mods/vkt_skins/vkt_skins_table.h"

namespace vk {

VktSkins* find_vkt_skins(Api& api) { return api.modules().table<VktSkins>("vkt_skins"); }

// Does no range check; set_player_skin checks the number before calling this.
std::string VktSkins::skin_texture(int64_t n) const {
  return n == 0 ? "character" : "vkt_skins_character_" + std::to_string(n);
}

std::string VktSkins::preview_image(int64_t n) const {
  if (n == 0) return "player";
  // Looked up with find, so an unknown number gets the dummy image and adds no entry to the map.
  auto it = has_preview.find(n);
  return it != has_preview.end() && it->second ? "vkt_skins_preview_" + std::to_string(n) : "vkt_skins_player_dummy";
}

const std::string& VktSkins::description_name(const std::string& skin) const {
  // Static, because the method returns a reference: an unknown skin needs an empty text that
  // outlives the call.
  static const std::string none;
  auto it = meta.find(skin);
  return it == meta.end() ? none : it->second.name;
}

// Only whole numbers are skin numbers: "1.5" reads as no number.
std::optional<int64_t> VktSkins::stored_skin(const Player& player) const {
  return parse_int(player.get_meta(kSkinIdKey));
}

bool VktSkins::set_player_skin(Player* player, std::optional<int64_t> skin_number) {
  if (!player) return false;
  // The setting, when present, replaces the number of every caller, so join, command, form and
  // cycling all end at the same skin. If its text is not a number, the check below fails and
  // nothing changes.
  if (auto forced = api_.settings().get("player_skin_id")) skin_number = parse_int(*forced);
  else api_.log().action("[vkt_skins] Error to get pavunoPlayerSkinId");
  if (!skin_number || *skin_number < 0 || *skin_number > skin_count) return false;
  const int64_t n = *skin_number;
  const std::string skin = skin_texture(n);
  // Both maps must be filled before update_player_skin and the inventory form run, as
  // update_player_skin takes the texture and preview from them. The callbacks come last and see
  // the finished state.
  skins[player->player_name()] = skin;
  previews[player->player_name()] = preview_image(n);
  player->set_meta(kSkinIdKey, std::to_string(n));
  update_player_skin(player);
  if (InventoryScreens* screens = find_inventory_screens(api_)) screens->update_inventory_formspec(*player);
  for (const auto& fn : registered_on_set_skins) fn(*player, skin);
  api_.log().action("[vkt_skins] Player skin for " + player->player_name() + " set to skin #" + std::to_string(n));
  return true;
}

// Hands over what the maps already hold and chooses nothing itself; without a recorded skin, or
// without the player-model module, it does nothing.
void VktSkins::update_player_skin(Player* player) {
  if (!player) return;
  auto skin = skins.find(player->player_name());
  auto preview = previews.find(player->player_name());
  if (skin == skins.end() || preview == previews.end()) return;
  if (VktPlayer* model = find_vkt_player(api_))
    model->player_set_textures(*player, {skin->second + ".png"}, preview->second + ".png");
}

void VktSkins::cycle_skin(Player& player) {
  // Counts from the stored number, not from the skins map. With skin_count 3, a stored 3 gives 4
  // and wraps to 0; a player with nothing stored goes to 1.
  int64_t next = stored_skin(player).value_or(0) + 1;
  set_player_skin(&player, next > skin_count ? 0 : next);
}

void VktSkins::on_join(Player& player) {
  auto n = stored_skin(player);
  if (!n) n = api_.random().range(0, int32_t(skin_count));
  // A stored number can fail when fewer skins are present than when it was saved, such as 5 with a
  // skin_count of 3. The fallback goes through set_player_skin as well, which stores the new
  // number over the old one.
  if (set_player_skin(&player, n)) return;
  int64_t fallback = api_.random().range(0, int32_t(skin_count));
  api_.log().warning("[vkt_skins] Player skin for " + player.player_name() + " not found, falling back to skin #" +
                     std::to_string(fallback));
  set_player_skin(&player, fallback);
}

} // namespace vk
