/*
 * Registers the thrown weapons from constant tables: the items with their use operation, the
 * projectiles they launch, the look items and the recipes. Using an item runs throw_item, which
 * checks the target distance, spends one item and launches the entity named in the item's row.
 * From there the projectile step registered through Rangedweapons takes over. The tables are
 * joined by name only, so an entity name in one must match its counterpart in the other.
 */
#include "mods/rangedweapons/thrown.h"

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/rangedweapons/rangedweapons_table.h"

namespace vk {

namespace {

// One throwable item with its launch data. Damage, hit radius and arming time are not here but in
// the ProjectileRow that has the same entity name.
struct ThrownRow {
  const char* item;
  const char* description;
  int stack_max;      // 0: kept as defined (the redefined clay brick)
  double range;
  double speed;       // launch speed, nodes per second
  // Must equal the entity name of a row in kThrownProjectiles, or the throw has no registered
  // projectile of this table to launch.
  const char* entity;
  const char* image;  // "" : kept as defined
  Vec3d wield_scale;
  const char* material; // the shuriken ring's material, "" for no recipe of this shape
};

constexpr Vec3d kDefaultScale{1, 1, 1};

// The use operations keep references to these rows, so the table needs static storage. The
// descriptions repeat damage and speed as text for players: a change to `speed` here or to
// `damage` in kThrownProjectiles needs the same change in the text.
const ThrownRow kThrown[] = {
    {"rangedweapons:javelin", "javelin(ranged dammage 6|survives block hit|velocity 30|penetrates targets)", 10, 5, 30,
     "rangedweapons:javelin_entity", "ranged_javelin_inv.png", {2, 2, 1}, ""},
    // The base brick, redefined: only its description, range and use change.
    {"default:clay_brick", "brick(ranged damage 5|afected by gravity|survives block hit|velocity 20)", 0, 0, 20,
     "rangedweapons:brick", "", kDefaultScale, ""},
    {"rangedweapons:wooden_shuriken", "wooden shuriken(ranged damage 2|afected by gravity|velocity 35)", 200, 0, 35,
     "rangedweapons:woodsr", "rangedweapons_wooden_shuriken.png", kDefaultScale, "group:wood"},
    {"rangedweapons:stone_shuriken", "stone shuriken(ranged damage 4|afected by gravity|velocity 20)", 200, 0, 20,
     "rangedweapons:stonesr", "rangedweapons_stone_shuriken.png", kDefaultScale, "default:cobble"},
    {"rangedweapons:steel_shuriken", "steel shuriken(ranged damage 6|afected by gravity|survives block hit|velocity 45)",
     200, 0, 45, "rangedweapons:steelsr", "rangedweapons_steel_shuriken.png", kDefaultScale, "default:steel_ingot"},
    {"rangedweapons:bronze_shuriken",
     "bronze shuriken(ranged damage 6|afected by gravity|survives block hit|velocity 50)", 200, 0, 50,
     "rangedweapons:bronzesr", "rangedweapons_bronze_shuriken.png", kDefaultScale, "default:bronze_ingot"},
    {"rangedweapons:gold_shuriken", "golden shuriken(ranged damage 7|afected by gravity|survives block hit|velocity 35)",
     200, 0, 35, "rangedweapons:goldsr", "rangedweapons_golden_shuriken.png", kDefaultScale, "default:gold_ingot"},
    {"rangedweapons:mese_shuriken", "mese shuriken(ranged damage 7|afected by gravity|survives block hit|velocity 50)",
     200, 0, 50, "rangedweapons:mesesr", "rangedweapons_mese_shuriken.png", kDefaultScale, "default:mese_crystal"},
    {"rangedweapons:diamond_shuriken",
     "diamond shuriken(ranged damage 8|afected by gravity|survives block hit|velocity 50)", 200, 0, 50,
     "rangedweapons:diamondsr", "rangedweapons_diamond_shuriken.png", kDefaultScale, "default:diamond"},
};

using Look = ProjectileLook;
// Leaves `size` at its default, which has no effect because look_properties gives flat cubes a
// fixed size.
constexpr Look flat(const char* image) { return {Look::Kind::flat_cube, image}; }

// For all: hit radius 1, punch timing 1.0 and 1.0, ends on a player hit and at a block.
const ProjectileRow kThrownProjectiles[] = {
    {.entity = "rangedweapons:javelin_entity", .look = {Look::Kind::item, "rangedweapons:javelint", 0.5},
     .arm_time = 0.1, .hit_radius = 1, .damage = 6, .ends_on_entity = false, .hit_sound = "rangedweapons_arrow",
     .block_item = "rangedweapons:javelin", .block_sound = ""},
    {.entity = "rangedweapons:brick", .look = {Look::Kind::sprite, "default_clay_brick.png", 0.5}, .arm_time = 0.12,
     .hit_radius = 1, .damage = 5, .block_item = "default:clay_brick"},
    {.entity = "rangedweapons:woodsr", .look = flat("rangedweapons_wooden_shuriken.png"), .arm_time = 0.07,
     .hit_radius = 1, .damage = 2},
    {.entity = "rangedweapons:stonesr", .look = flat("rangedweapons_stone_shuriken.png"), .arm_time = 0.12,
     .hit_radius = 1, .damage = 4},
    {.entity = "rangedweapons:steelsr", .look = flat("rangedweapons_steel_shuriken.png"), .arm_time = 0.06,
     .hit_radius = 1, .damage = 6, .block_item = "rangedweapons:steel_shuriken"},
    {.entity = "rangedweapons:bronzesr", .look = flat("rangedweapons_bronze_shuriken.png"), .arm_time = 0.055,
     .hit_radius = 1, .damage = 6, .block_item = "rangedweapons:bronze_shuriken"},
    {.entity = "rangedweapons:goldsr", .look = flat("rangedweapons_golden_shuriken.png"), .arm_time = 0.07,
     .hit_radius = 1, .damage = 7, .block_item = "rangedweapons:gold_shuriken"},
    {.entity = "rangedweapons:mesesr", .look = flat("rangedweapons_mese_shuriken.png"), .arm_time = 0.055,
     .hit_radius = 1, .damage = 7, .block_item = "rangedweapons:mese_shuriken"},
    {.entity = "rangedweapons:diamondsr", .look = flat("rangedweapons_diamond_shuriken.png"), .arm_time = 0.055,
     .hit_radius = 1, .damage = 8, .block_item = "rangedweapons:diamond_shuriken"},
};

// Craft items that exist only as the wielded-item look of projectiles.
struct LookItemRow {
  // The name a ProjectileLook of Kind::item gives as its image, as the javelin's projectile does
  // with "rangedweapons:javelint".
  const char* item;
  const char* image;
  // Stretches the image along each axis: {6, 1, 1} makes it six times as long in x as the default
  // scale.
  Vec3d wield_scale;
};
const LookItemRow kLookItems[] = {
    {"rangedweapons:javelint", "ranged_javelin.png", {2, 2, 1}},
    {"rangedweapons:handgunshot", "rangedweapons_handgunshot.png", {1, 1, 1}},
    // Shows the rifle-shot image: it has none of its own.
    {"rangedweapons:revolvershot", "rangedweapons_rifleshot.png", {6, 1, 1}},
    {"rangedweapons:lasershot", "rangedweapons_lasershot.png", {1, 3, 1}},
    {"rangedweapons:rifleshot", "rangedweapons_rifleshot.png", {3.5, 1, 1}},
};

// Refused when the player points at a node or an object nearer than 8; one
// item is spent (none in creative play) and the projectile flies under
// gravity and a fixed drag.
std::optional<ItemStack> throw_item(Rangedweapons& rw, const ThrownRow& row, ItemStack stack, ObjectRef* user,
                                    const PointedThing& pointed) {
  // The cast gives null for a null user as well as for an object that is not a player, and the
  // stack then goes back untouched.
  auto* player = dynamic_cast<Player*>(user);
  if (!player) return stack;
  // Measured from the player's position, not from the launch point 1.5 higher. Exactly 8 is far
  // enough, and pointing at nothing passes both distance tests.
  if (pointed.type == PointedThing::Type::node && player->pos().distance(to_real(pointed.under)) < 8) return stack;
  if (pointed.type == PointedThing::Type::object) {
    // The object may be gone by now; without a target there is no distance to refuse, and the
    // throw goes ahead.
    ObjectPtr target = rw.api.objects().get(pointed.object_id);
    if (target && player->pos().distance(target->pos()) < 8) return stack;
  }
  // Spent only after the refusals above, so a refused throw costs nothing.
  if (!rw.creative()) stack.take(1);
  const Vec3d dir = player->look_dir();
  const double yaw = Rangedweapons::look_yaw(player->yaw());
  // Starts 1.5 above the player's position. The result is tested because the entity may not be
  // created, and there is then nothing to set in motion.
  if (ObjectPtr obj = rw.api.objects().add_entity(player->pos() + Vec3d{0, 1.5, 0}, row.entity)) {
    obj->set_velocity(dir * row.speed);
    // The drag is worked out once from the launch direction and does not follow the flight.
    // Looking level along x gives {-3, -10, 0}: a brick launched at 20 has slowed to 17 forward
    // after one second and falls at 10.
    obj->set_acceleration({-3 * dir.x, -10, -3 * dir.z});
    // The model is turned half a turn from the look yaw; this affects how it is shown, not where
    // it flies.
    obj->set_yaw(yaw + M_PI);
  }
  return stack;
}

void register_recipes(CraftRegistry& crafts) {
  const std::string steel = "default:steel_ingot", stick = "default:stick";
  // Three ingots form the head in the upper left corner and two sticks run diagonally down from
  // it.
  crafts.add(CraftRecipe::shaped("rangedweapons:javelin", {{steel, steel, ""}, {steel, stick, ""}, {"", "", stick}}));
  for (const ThrownRow& row : kThrown) {
    // Skips the javelin, which has its own recipe above, and the clay brick, which gets none here.
    if (!*row.material) continue;
    const std::string m = row.material;
    // Four pieces around an empty centre make 32 shurikens, eight from each piece.
    crafts.add(CraftRecipe::shaped(std::string(row.item) + " 32", {{"", m, ""}, {m, "", m}, {"", m, ""}}));
  }
}

} // namespace

void register_thrown_weapons(Rangedweapons& rw) {
  ItemRegistry& items = rw.api.items();
  for (const ThrownRow& row : kThrown) {
    // Captures references: the row lives in the static table, and `rw` must live as long as the
    // item definitions that hold this operation.
    auto use = [&rw, &row](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
      return throw_item(rw, row, std::move(stack), user, pointed);
    };
    if (row.stack_max == 0) { // the base brick, when its module is there
      // Changes the existing definition in place, so the row's stack size, image and wield scale
      // are not used and the brick keeps its own. The callback may take its captures by reference
      // only if override_item runs it before returning.
      items.override_item(row.item, [&](ItemDef& def) {
        def.description = row.description;
        def.range = row.range;
        def.on_use = use;
      });
      continue;
    }
    ItemDef def;
    def.name = row.item;
    def.description = row.description;
    def.stack_max = row.stack_max;
    def.range = row.range;
    def.inventory_image = row.image;
    def.wield_scale = row.wield_scale;
    def.on_use = use;
    items.register_craftitem(std::move(def));
  }
  // The rows are copied on registration, so this table is not referred to by the projectile step.
  for (const ProjectileRow& row : kThrownProjectiles) rw.register_projectile(row);
  for (const LookItemRow& row : kLookItems) {
    // No description and no use operation are set, as these items serve only to be drawn.
    ItemDef def;
    def.name = row.item;
    def.inventory_image = row.image;
    def.wield_scale = row.wield_scale;
    items.register_craftitem(std::move(def));
  }
  register_recipes(rw.api.crafts());
}

} // namespace vk
