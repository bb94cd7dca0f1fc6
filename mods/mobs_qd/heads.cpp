// The four decorative head nodes. Each exists only where a game
// configuration replaced its item-map entry, which this game never does.
#include <string>

#include "engine/content/registry.h"
#include "engine/core/string_warnings.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"
#include "mods/mobs_qd/mobs_qd_files.h"
#include "mods/mobs_qd/mobs_qd_table.h"

namespace vk {

namespace {

struct Head {
  const char* creature;
  const char* description;
  const char* longdesc;
};

// In registration order; the texts are plain, not translated.
const Head kHeads[] = {
    {"zombie", "Zombie Head",
     "A zombie head is a small decorative block which resembles the head of a zombie."},
    {"creeper", "Creeper Head",
     "A creeper head is a small decorative block which resembles the head of a creeper."},
    {"skeleton", "Skeleton Skull",
     "A skeleton skull is a small decorative block which resembles the skull of a skeleton."},
    {"wither_skeleton", "Wither Skeleton Skull",
     "A wither skeleton skull is a small decorative block which resembles the skull of a wither skeleton."},
};

// The creature's 16 by 16 texture drawn at pixel offsets onto a face.
VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::string face(const std::string& texture, std::initializer_list<std::pair<int, int>> offsets) {
  std::string out = "[combine:16x16";
  for (const auto& [x, y] : offsets) out += ":" + std::to_string(x) + "," + std::to_string(y) + "=" + texture;
  return out;
}
VK_GCC_STRING_FALSE_POSITIVES_ON

} // namespace

ItemDef head_node_def(const std::string& creature) {
  ItemDef def;
  for (const Head& h : kHeads)
    if (creature == h.creature) {
      def.description = h.description;
      def.custom["_doc_items_longdesc"] = h.longdesc;
    }
  def.name = "mobs_qd:head_" + creature;
  def.drawtype = DrawType::nodebox;
  def.node_box.type = def.selection_box.type = "fixed";
  def.node_box.fixed = def.selection_box.fixed = {{-0.25, -0.5, -0.25, 0.25, 0.0, 0.25}};
  def.groups = {{"oddly_breakable_by_hand", 3}, {"head", 1}};
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.walkable = true;
  def.paramtype2 = ParamType2::facedir;
  def.is_ground_content = false;
  NodeSounds sounds;
  sounds.footstep = {"default_hard_footstep", 0.3};
  def.sound = base_sounds::node_sound_defaults(sounds);
  const std::string texture = "mobs_qd_" + creature + ".png";
  // Top, bottom, +x, -x, +z, -z.
  def.tiles = {face(texture, {{-4, 4}}),  face(texture, {{-4, 4}, {-12, 4}}), face(texture, {{-12, 0}}),
               face(texture, {{4, 0}}),   face(texture, {{-20, 0}}),          face(texture, {{-4, 0}})};
  return def;
}

void load_mobs_qd_heads(Api& api, const MobsQd& qd) {
  for (const Head& h : kHeads)
    if (qd.is_item_variable_overridden(std::string("head_") + h.creature))
      api.items().register_node(head_node_def(h.creature));
}

} // namespace vk
