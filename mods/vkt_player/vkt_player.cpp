/*
 * Keeps a preview image for each player name and passes texture changes to the player model, or
 * straight to the object's properties when there is no model. Loading publishes the table, then
 * ties it to the model for animations and to the inventory screens for previews.
 */
#include "mods/vkt_player/vkt_player.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/crafting/inventory_screens.h"
#include "mods/player_api/player_api_table.h"
#include "mods/vkt_player/vkt_player_table.h"

namespace vk {

VktPlayer* find_vkt_player(Api& api) { return api.modules().table<VktPlayer>("vkt_player"); }

void VktPlayer::player_set_textures(Player& player, const std::vector<std::string>& textures,
                                    const std::string& preview) {
  // Stored before the branch, so the preview is kept with or without a model.
  previews_[player.player_name()] = preview;
  if (PlayerApi* model = find_player_api(api_)) {
    model->set_textures(player, textures);
  } else {
    // Read, changed and written back whole, so the other properties keep their values.
    ObjectProperties props = player.properties();
    props.textures = textures;
    player.set_properties(props);
  }
}

std::string VktPlayer::player_get_preview(const Player& player) const {
  auto it = previews_.find(player.player_name());
  return it == previews_.end() ? kDefaultPreview : it->second;
}

void load_vkt_player(Api& api) {
  auto& table = api.modules().set_table("vkt_player", std::make_shared<VktPlayer>(api));
  if (PlayerApi* model = find_player_api(api)) {
    // Points at the model's own member, so both share one state and the model must outlive this
    // table.
    table.player_attached = &model->player_attached;
    table.player_set_animation = [model](Player& p, const std::string& name, std::optional<double> speed) {
      model->set_animation(p, name, speed);
    };
  }
  if (InventoryScreens* screens = find_inventory_screens(api))
    screens->player_get_preview = [&table](const Player& p) { return table.player_get_preview(p); };
}

} // namespace vk
