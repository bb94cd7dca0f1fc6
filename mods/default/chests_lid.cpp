// The chest form and the lid: a chest shows its open node while at least one
// player has its form open, and closes after the last one quits or leaves.
#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/players/forms.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/default/chests.h"
#include "mods/default/default_table.h"

namespace vk {

namespace {

constexpr const char* kChestForm = "default:chest";
constexpr double kLidDelay = 0.2;
constexpr double kLidGain = 0.3, kLidHearing = 10;
constexpr int kFormWidth = 8, kShownRows = 4;

void play_lid_sound(Api& api, const std::string& sound, Pos pos) {
  SoundParams params;
  params.pos = to_real(pos);
  params.max_hear_distance = kLidHearing;
  api.effects().sound_play({sound, kLidGain}, params);
}

bool viewed_by_anybody(const ChestTable& chests, Pos pos) {
  return std::any_of(chests.open_chests.begin(), chests.open_chests.end(),
                     [pos](const auto& entry) { return entry.second.pos == pos; });
}

} // namespace

std::string ChestTable::get_chest_formspec(Pos pos) const {
  const NodeMeta* meta = api.world().find_meta(pos);
  const InventoryList* main = meta ? meta->inventory().list("main") : nullptr;
  // Every slot is shown, so that stacks in a grown list stay reachable and
  // the chest can be emptied and dug.
  const int slots = main ? main->size() : kFormWidth * kShownRows;
  const int rows = std::max(kShownRows, (slots + kFormWidth - 1) / kFormWidth);
  const double below = 4.85 + (rows - kShownRows);
  const std::string at = node_form_name(pos);
  return "size[8," + format_real(below + 4.15) + "]" + "list[" + at + ";main;0,0.3;8," + std::to_string(rows) +
         ";]" + "list[current_player;main;0," + format_real(below) + ";8,1;]" + "list[current_player;main;0," +
         format_real(below + 1.23) + ";8,3;8]" + "listring[" + at + ";main]" + "listring[current_player;main]" +
         DefaultTable::get_hotbar_bg(0, below);
}

bool ChestTable::chest_lid_obstructed(Pos pos) const {
  const Node above = api.world().get_node(pos + Pos{0, 1, 0});
  const ItemDef* def = api.items().find(above.name);
  if (!def) return true;
  // Torches are thin whatever they are drawn with.
  if (def->group("torch") != 0) return false;
  switch (def->drawtype) {
  case DrawType::airlike:
  case DrawType::signlike:
  case DrawType::torchlike:
    return false;
  case DrawType::nodebox:
    return def->paramtype2 != ParamType2::wallmounted;
  default:
    return true;
  }
}

void ChestTable::open_chest(Pos pos, Player& clicker, const std::string& kind, const std::string& sound_open,
                            const std::string& sound_close) {
  const std::string name = clicker.player_name();
  // A player looks into one chest at a time: one left open elsewhere closes,
  // rather than staying an open lid that nobody can dig.
  if (auto it = open_chests.find(name); it != open_chests.end() && it->second.pos != pos) chest_lid_close(name);

  play_lid_sound(api, sound_open, pos);
  if (!chest_lid_obstructed(pos)) {
    const Node node = api.world().get_node(pos);
    api.world().swap_node(pos, Node{"default:" + kind + "_open", node.param1, node.param2});
  }
  Api& a = api;
  api.server().after(kLidDelay, [&a, name, form = get_chest_formspec(pos)] {
    a.forms().show_formspec(name, kChestForm, form);
  });
  open_chests[name] = OpenChest{pos, sound_close, kind};
}

bool ChestTable::chest_lid_close(const std::string& player_name) {
  auto it = open_chests.find(player_name);
  if (it == open_chests.end()) return false;
  const OpenChest record = it->second;
  open_chests.erase(it);
  if (viewed_by_anybody(*this, record.pos)) return true;

  const Node node = api.world().get_node(record.pos);
  const std::string closed = "default:" + record.swap, open = closed + "_open";
  // A chest dug or replaced while its form was open (an obstructed lid stays
  // a closed node) is no longer ours to close: only the record goes.
  if (node.name != closed && node.name != open) return false;
  play_lid_sound(api, record.sound, record.pos);
  if (node.name != open) return false;
  api.server().after(kLidDelay, [this, record, closed, open, param2 = node.param2] {
    const Node now = api.world().get_node(record.pos);
    if (now.name != open || viewed_by_anybody(*this, record.pos)) return;
    api.world().swap_node(record.pos, Node{closed, now.param1, param2});
  });
  return false;
}

void install_chest_lid_callbacks(ChestTable& chests) {
  Api& api = chests.api;
  api.forms().register_on_player_receive_fields(
      [&chests](Player& player, const std::string& formname, const FormFields& fields) {
        if (formname != kChestForm || !fields.count("quit") || !chests.open_chests.count(player.player_name()))
          return false;
        chests.chest_lid_close(player.player_name());
        return true;
      });
  api.players().register_on_leaveplayer([&chests](Player& player, bool) { chests.chest_lid_close(player.player_name()); });
}

} // namespace vk
