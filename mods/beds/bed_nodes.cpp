// The two halves of a bed: registration, placing both cells, the paired
// removal, the rotation and the dig guards.
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/beds/beds_table.h"
#include "mods/creative/creative_table.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

constexpr int kFootGroup = 1, kHeadGroup = 2;

// The head half lies one cell from the foot half in its facing direction.
Pos head_of(const Pos& foot, uint8_t facing) { return foot + facedir_to_dir(facing % 4); }
Pos foot_of(const Pos& head, uint8_t facing) { return head - facedir_to_dir(facing % 4); }

ItemDef half_def(const std::string& name, const BedDef& def, bool foot) {
  ItemDef d;
  d.name = name + (foot ? "_bottom" : "_top");
  d.type = ItemType::node;
  d.drawtype = DrawType::nodebox;
  d.tiles = foot ? def.tiles_bottom : def.tiles_top;
  d.paramtype = ParamType::light;
  d.paramtype2 = ParamType2::facedir;
  d.is_ground_content = false;
  d.node_box.type = "fixed";
  d.node_box.fixed = foot ? def.nodebox_bottom : def.nodebox_top;
  d.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}, {"bed", foot ? kFootGroup : kHeadGroup}};
  d.sound = def.sounds ? *def.sounds : base_sounds::node_sound_wood_defaults();
  if (foot) {
    d.description = def.description;
    d.inventory_image = def.inventory_image;
    d.wield_image = def.wield_image;
    d.stack_max = 1;
    d.selection_box.type = "fixed";
    d.selection_box.fixed = {def.selectionbox};
  } else {
    d.pointable = false;
    d.drop = DropSpec::of(name + "_bottom");
  }
  return d;
}

bool can_build_on(const World& world, const Pos& p) {
  auto node = world.get_node_or_nothing(p);
  if (!node) return false;
  const ItemDef& def = world.def_at(p);
  return !def.placeholder && def.buildable_to;
}

} // namespace

void Beds::register_bed(const std::string& name, const BedDef& def) {
  ItemDef foot = half_def(name, def, true);
  foot.on_place = [this, name](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return place(name, std::move(stack), placer, pointed);
  };
  foot.on_destruct = [this](Pos p) { remove_partner(p, true); };
  foot.on_rightclick = [this](Pos p, const Node&, ObjectRef* clicker, ItemStack stack, const PointedThing&) {
    if (auto* player = dynamic_cast<Player*>(clicker)) on_rightclick(p, *player);
    return stack;
  };
  foot.on_rotate = [this](Pos p, const Node& node, ObjectRef* user, uint8_t new_param2) {
    return rotate(p, node, user, new_param2);
  };
  foot.can_dig = [this](Pos p, ObjectRef*) { return can_dig(p); };

  ItemDef head = half_def(name, def, false);
  head.on_destruct = [this](Pos p) { remove_partner(p, false); };
  head.can_dig = [this](Pos p, ObjectRef*) { return can_dig(foot_of(p, api_.world().get_node(p).param2)); };

  api_.items().register_node(std::move(foot));
  api_.items().register_node(std::move(head));
  api_.items().register_alias(name, name + "_bottom");
  api_.crafts().add(CraftRecipe::shaped(name, def.recipe));
}

ItemStack Beds::place(const std::string& bed_name, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  World& world = api_.world();
  if (pointed.type != PointedThing::Type::node) return stack;
  auto under = world.get_node_or_nothing(pointed.under);
  if (!under) return stack;
  auto* player = dynamic_cast<Player*>(placer);
  const ItemDef& under_def = world.def_at(pointed.under);
  if (under_def.on_rightclick && !(player && player->controls().sneak))
    return under_def.on_rightclick(pointed.under, *under, placer, stack, pointed);

  const Pos foot = under_def.buildable_to ? pointed.under : pointed.above;
  const std::string name = placer ? placer->player_name() : "";
  auto refused_by_protection = [&](const Pos& p) {
    if (!world.is_protected(p, name) || (player && player->has_privilege("protection_bypass"))) return false;
    world.record_protection_violation(p, name);
    return true;
  };
  if (refused_by_protection(foot) || !can_build_on(world, foot)) return stack;
  const uint8_t facing = player ? dir_to_facedir(player->look_dir()) : 0;
  const Pos head = head_of(foot, facing);
  if (refused_by_protection(head) || !can_build_on(world, head)) return stack;

  world.set_node(foot, Node{bed_name + "_bottom", 0, facing});
  world.set_node(head, Node{bed_name + "_top", 0, facing});
  if (!creative_enabled_for(api_.modules(), name)) stack.take(1);
  return stack;
}

void Beds::remove_partner(const Pos& half, bool is_foot) {
  if (removing_partner_) return;
  World& world = api_.world();
  const Node node = world.get_node(half);
  const Pos partner = is_foot ? head_of(half, node.param2) : foot_of(half, node.param2);
  auto other = world.get_node_or_nothing(partner);
  if (!other || other->param2 != node.param2 || world.def_at(partner).group("bed") != (is_foot ? kHeadGroup : kFootGroup))
    return;
  removing_partner_ = true;
  world.remove_node(partner);
  removing_partner_ = false;
  world.check_for_falling(partner);
}

bool Beds::rotate(const Pos& foot, const Node& node, ObjectRef* user, uint8_t new_param2) {
  World& world = api_.world();
  const std::string name = user ? user->player_name() : "";
  const Pos head = head_of(foot, node.param2);
  auto head_node = world.get_node_or_nothing(head);
  if (!head_node || world.def_at(head).group("bed") != kHeadGroup || head_node->param2 != node.param2) return false;
  if (world.is_protected(head, name)) {
    world.record_protection_violation(head, name);
    return false;
  }
  if (new_param2 % 32 > 3) return false;
  const Pos new_head = head_of(foot, new_param2);
  if (!can_build_on(world, new_head)) return false;
  if (world.is_protected(new_head, name)) {
    world.record_protection_violation(new_head, name);
    return false;
  }
  const std::string head_name = head_node->name;
  world.remove_node(head);
  world.set_node(foot, Node{node.name, node.param1, new_param2});
  world.set_node(new_head, Node{head_name, 0, new_param2});
  return true;
}

bool Beds::can_dig(const Pos& foot) const {
  for (const auto& [name, p] : bed_position)
    if (p == foot) return false;
  return true;
}

} // namespace vk
