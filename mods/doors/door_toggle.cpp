// Opening and closing: the door handle and the two toggles.
#include <charconv>

#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/doors/doors_table.h"

namespace vk {

namespace {

constexpr double kToggleGain = 0.3, kToggleHearing = 10;

// The lower cell a door becomes for its new state: the variant and how far
// the facing turns. Opening a left hinge and closing a right one swing the
// leaf a quarter turn one way, the other two a quarter turn back.
struct ToggleCell {
  const char* variant;
  uint8_t turn;
};
constexpr ToggleCell kToggleTable[4] = {
    {.variant = "_a", .turn = 3}, // closed, left hinge
    {.variant = "_b", .turn = 1}, // open, left hinge
    {.variant = "_b", .turn = 1}, // closed, right hinge
    {.variant = "_a", .turn = 3}, // open, right hinge
};

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The stored state, or the closed state of the variant when none is stored;
// nullopt for a stored text that is no whole number.
std::optional<int> door_state(const World& world, Pos pos, const std::string& node_name) {
  const NodeMeta* meta = world.find_meta(pos);
  if (!meta || !meta->contains("state")) return ends_with(node_name, "_b") ? 2 : 0;
  const std::string text = meta->get_string("state");
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void play_toggle_sound(Api& api, Pos pos, const std::string& sound) {
  api.effects().sound_play({sound, kToggleGain}, {.pos = to_real(pos), .max_hear_distance = kToggleHearing});
}

} // namespace

bool DoorsTable::door_toggle(Pos pos, std::optional<Node> given, ObjectRef* clicker) {
  World& world = api.world();
  const Node node = given ? *given : world.get_node(pos);
  const ItemDef* def = api.items().find(node.name);
  if (!def || !def->custom.contains("door")) return false;
  const Json& door = def->custom["door"];
  const std::string base = door.value("name", "");
  const Json sounds = door.value("sounds", Json::array());
  const std::optional<int> state = door_state(world, pos, node.name);
  door_parts::migrate_owner(api, pos);
  if (clicker && !door_parts::may_use(api, pos, clicker)) return false;
  if (!state || *state < 0 || *state > 3 || node.param2 > 3) return false;

  const int new_state = *state ^ 1;
  const ToggleCell& cell = kToggleTable[new_state];
  if (sounds.size() == 2) play_toggle_sound(api, pos, sounds[new_state % 2].get<std::string>());
  world.swap_node(pos, Node{base + cell.variant, node.param1, uint8_t((node.param2 + cell.turn) % 4)});
  world.meta_for_write(pos)->set_int("state", new_state);
  return true;
}

bool DoorsTable::trapdoor_toggle(Pos pos, std::optional<Node> given, ObjectRef* clicker) {
  World& world = api.world();
  const Node node = given ? *given : world.get_node(pos);
  if (!registered_trapdoors.count(node.name)) return false;
  door_parts::migrate_owner(api, pos);
  if (clicker && !door_parts::may_use(api, pos, clicker)) return false;

  const bool open = ends_with(node.name, "_open");
  const std::string closed = open ? node.name.substr(0, node.name.size() - 5) : node.name;
  const auto sounds = trapdoor_sounds_.find(closed);
  if (sounds != trapdoor_sounds_.end()) play_toggle_sound(api, pos, open ? sounds->second.close : sounds->second.open);
  world.swap_node(pos, Node{open ? closed : closed + "_open", node.param1, node.param2});
  return true;
}

std::optional<DoorHandle> DoorsTable::get(Pos pos) {
  const std::string name = api.world().get_node(pos).name;
  if (!registered_doors.count(name) && !registered_trapdoors.count(name)) return std::nullopt;
  return DoorHandle{*this, pos};
}

bool DoorHandle::toggle(ObjectRef* player) {
  const std::string name = doors.api.world().get_node(pos).name;
  if (doors.registered_trapdoors.count(name)) return doors.trapdoor_toggle(pos, std::nullopt, player);
  return doors.door_toggle(pos, std::nullopt, player);
}

bool DoorHandle::open(ObjectRef* player) { return !state() && toggle(player); }
bool DoorHandle::close(ObjectRef* player) { return state() && toggle(player); }

bool DoorHandle::state() const {
  const World& world = doors.api.world();
  const std::string name = world.get_node(pos).name;
  if (doors.registered_trapdoors.count(name)) return ends_with(name, "_open");
  const NodeMeta* meta = world.find_meta(pos);
  return meta && meta->get_int("state") % 2 == 1;
}

} // namespace vk
