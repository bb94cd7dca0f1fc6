// Spawn eggs: a craft item per mob type that places one mob.
#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_names.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

const Translator S("vkt_mobs");

const Player* as_player(const ObjectRef* o) { return o && o->is_player() ? static_cast<const Player*>(o) : nullptr; }

// The place operation of the egg of `mob`.
ItemStack place_egg(Mobs& mobs, const std::string& mob, ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::node) return stack;
  Api& api = mobs.api;
  World& world = api.world();
  // A node with a right-click of its own (a chest, a spawner) takes the click, sneaking or not.
  if (auto under = world.get_node_or_nothing(pt.under))
    if (const ItemDef* def = api.items().find(under->name); def && def->on_rightclick)
      return def->on_rightclick(pt.under, *under, placer, stack, pt);
  const Pos pos = pt.above;
  const Player* player = as_player(placer);
  const std::string name = player ? player->player_name() : "";
  if (!world.get_node_or_nothing(pos) || !within_limits(to_real(pos), 0)) return stack;
  if (world.is_protected(pos, name)) {
    world.record_protection_violation(pos, name);
    return stack;
  }
  // Kept for nothing gone wrong: an unknown type, or a monster that peaceful mode removed at once.
  ObjectPtr added = api.objects().find_type(mob) ? api.objects().add_entity(to_real(pos) + Vec3d{0, 1, 0}, mob) : nullptr;
  std::optional<Mob> placed = mob_of(added.get(), mobs);
  if (!placed) return stack;
  if (!placed->type.monster && !(player && player->controls().sneak)) {
    placed->set("owner", name);
    placed->set("tamed", true);
  }
  if (std::string given = mob_name_text(stack.get_meta("name")); !given.empty()) give_mob_name(*placed, given);
  if (!mobs.is_creative(name)) stack.take(1);
  return stack;
}

} // namespace

void Mobs::register_egg(const std::string& mob, const std::string& description, const std::string& background,
                        bool addegg, bool no_creative) {
  ItemDef egg;
  egg.name = mob;
  egg.description = description;
  egg.groups = {{"spawn_egg", 1}};
  if (settings.creative_mode && no_creative) egg.groups["not_in_creative_inventory"] = 1;
  egg.inventory_image =
      addegg ? "mobs_chicken_egg.png^(" + background + "^[mask:mobs_chicken_egg_overlay.png)" : background;
  egg.custom["_doc_items_longdesc"] = S("This allows you to place a single mob.");
  egg.custom["_doc_items_usagehelp"] =
      S("Just place it where you want the mob to appear. Animals will spawn tamed, unless you hold down the sneak "
        "key while placing. If you place this on a mob spawner, you change the mob it spawns.");
  egg.on_place = [this, mob](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    return place_egg(*this, mob, std::move(stack), placer, pt);
  };
  api.items().register_craftitem(std::move(egg));
}

} // namespace vk
