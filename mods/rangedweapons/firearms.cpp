/*
 * Turns constant tables into registered guns, ammunition, projectiles and shaped recipes. Using a
 * gun calls fire, which first asks spend_ammo for one unit of ammunition and then launches one
 * shot, or a burst of pellets for a shotgun. A gun is tied to its projectile only by the entity
 * name, and the projectile's row, not the gun's, sets the damage. The use callbacks refer back to
 * the gun rows and to the shared Rangedweapons object long after registration, so both must stay
 * alive as long as the items can be used.
 */
#include "mods/rangedweapons/firearms.h"

#include <vector>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/rangedweapons/rangedweapons_table.h"

namespace vk {

namespace {

// One gun. Damage and velocity in the description are text for the player; the damage dealt comes
// from the kBullets row and the speed from the field below, so a balance change has to touch both.
struct FirearmRow {
  // Must begin with "rangedweapons:", because the image name is made by cutting off that many
  // characters.
  const char* item;
  const char* description;
  std::vector<double> pellets; // z factors of a shotgun's pellets in order; empty for a single shot
  const char* ammo;
  const char* empty_sound;
  const char* shot_sound;
  double speed; // multiplies the look direction (a shotgun: x and y only)
  // Has to equal the entity of a kBullets row, since that is the name the shot is spawned under.
  const char* entity;
  Vec3d wield_scale;
};

// Shared by the gun and ammunition tables, so a gun cannot ask for a differently spelled item. The
// recipes write the same names out again with a count and must follow any change here.
const char* const kShell = "rangedweapons:shell";
const char* const k9mm = "rangedweapons:9mm";
const char* const k375 = "rangedweapons:375";
const char* const k10mm = "rangedweapons:10mm";
const char* const kEnergy = "rangedweapons:energycharge";

// The array has static storage, which the use callbacks rely on when they keep references to its
// rows. In each shotgun row the first pellet factor equals the speed, 30, so that pellet flies
// exactly along the look direction while the others spread around it. The number of factors is the
// number of pellets fired.
const FirearmRow kFirearms[] = {
    // Shotguns: the speeds their descriptions name are player text.
    {"rangedweapons:jackhammer", "jackhammer(ranged damage 10|pellets 9|uses shotgun shells to shoot|velocity 45)",
     {30, 33, 36, 39, 42, 27, 24, 21, 18}, kShell, "empty", "shotgun_shoot", 30, "rangedweapons:jackhammershot",
     {3, 3, 2.5}},
    {"rangedweapons:boomstick", "boomstick(ranged damage 4|pellets 11|uses shotgun shells to shoot|velocity 40)",
     {30, 33, 36, 39, 42, 45, 27, 24, 21, 18, 15}, kShell, "empty", "shotgun_shoot", 30,
     "rangedweapons:boomstickshot", {1, 1, 2}},
    {"rangedweapons:sawedoff", "sawedoff shotgun(ranged damage 5|pellets 7|uses shotgun shells to shoots)",
     {30, 33, 36, 39, 27, 24, 21}, kShell, "empty", "shotgun_shoot", 30, "rangedweapons:sawedoffshot", {1.5, 1.5, 2}},
    {"rangedweapons:spas12", "spas-12(ranged damage 8|pellets 5|uses shotgun shells to shoot)", {30, 35, 40, 25, 20},
     kShell, "empty", "shotgun_shoot", 30, "rangedweapons:spas12shot", {1.5, 1.5, 1.5}},
    // Handguns.
    {"rangedweapons:makarov", "makarov(ranged damage 5|uses 9mm bullets to shoot|velocity 45)", {}, k9mm,
     "rangedweapons_empty", "handgun_shoot", 45, "rangedweapons:makarovshot", {0.75, 0.75, 0.85}},
    {"rangedweapons:bereta", "bereta 98(ranged damage 6|uses 9mm bullets to shoot|velocity 50)", {}, k9mm,
     "rangedweapons_empty", "handgun_shoot", 50, "rangedweapons:beretashot", {1, 1, 1}},
    {"rangedweapons:deagle", "desert eagle(ranged damage 9|uses 375 bullets to shoot|velocity 55)", {}, k375,
     "rangedweapons_empty", "handgun_shoot", 55, "rangedweapons:deagleshot", {1, 1, 1}},
    {"rangedweapons:python", "python(ranged damage 11|uses 375 bullets to shoot|velocity 90)", {}, k375,
     "rangedweapons_empty", "handgun_shoot", 90, "rangedweapons:pythonshot", {1, 1, 1}},
    {"rangedweapons:taurus", "taurus(ranged damage 10|uses 375 bullets to shoot|velocity 100)", {}, k375,
     "rangedweapons_empty", "handgun_shoot", 100, "rangedweapons:taurusshot", {0.9, 0.9, 0.9}},
    {"rangedweapons:colt45", "colt45(ranged damage 12|uses 375 bullets to shoot|velocity 80)", {}, k375,
     "rangedweapons_empty", "handgun_shoot", 80, "rangedweapons:colt45shot", {1, 1, 1}},
    // Rifles.
    {"rangedweapons:leenfield", "le enfield(ranged damage 15|uses 10mm bullets to shoot|velocity 75|penetrates targets)",
     {}, k10mm, "rangedweapons_empty", "rifle_shoot", 75, "rangedweapons:leenfieldshot", {1.75, 1.75, 1}},
    {"rangedweapons:mosinnagant",
     "mosin nagant(ranged damage 15|uses 10mm bullets to shoot|velocity 70|penetrates targets)", {}, k10mm,
     "rangedweapons_empty", "rifle_shoot", 70, "rangedweapons:mosinnagantshot", {1.75, 1.75, 1}},
    {"rangedweapons:scout", "scout(ranged damage 18|uses 10mm bullets to shoot|velocity 80|penetrates targets)", {},
     k10mm, "rangedweapons_empty", "rifle_shoot", 80, "rangedweapons:scoutshot", {1.75, 1.75, 1}},
    {"rangedweapons:awp", "awp(ranged damage 20|uses 10mm bullets to shoot|velocity 90|penetrates targets)", {}, k10mm,
     "rangedweapons_empty", "rifle_shoot", 90, "rangedweapons:awpshot", {1.75, 1.75, 1}},
    // Energy weapons.
    {"rangedweapons:electrogun",
     "electrogun(ranged damage 4|uses energy charges to shoot|velocity 2|shoots slow moving electro balls that "
     "contonously hurts and penetrates targets)",
     {}, kEnergy, "rangedweapons_empty", "rifle_shoot", 2, "rangedweapons:electrogunshot", {3.5, 3.5, 2}},
    {"rangedweapons:laser",
     "laser rifle(ranged damage 15|uses energy charges to shoot|velocity 30|penetrates targets and blocks)", {},
     kEnergy, "rangedweapons_empty", "rifle_shoot", 30, "rangedweapons:lasershot", {2, 2, 2}},
};

struct AmmoRow {
  const char* item;
  const char* description;
};
// Every ammunition name used in kFirearms has its row here. Stack size and wield scale are the
// same for all and are set at registration.
const AmmoRow kAmmo[] = {
    {kShell, "shotgun shell(ammunition for shotguns)"},
    {k9mm, "9mm bullet(ammunition for handguns)"},
    {k375, "375 bullet(ammunition for revolvers and magnums)"},
    {k10mm, "10mm bullet(ammunition for rifles)"},
    {kEnergy, "energy charge(ammunition for special guns)"},
};

using Look = ProjectileLook;
// Shared by the four shotgun projectiles, which differ only in arm time and damage.
constexpr Look kPellet{Look::Kind::sprite, "shot.png", 0.25};
// For shots drawn as an item; the size is the same for all of them, so handgun, revolver and rifle
// shots differ in look only by the item named.
constexpr Look shot_item(const char* item) { return {Look::Kind::item, item, 0.3}; }

// For all: the hit and block sounds "default_dig_cracky" at gain 0.8, no block item.
const ProjectileRow kBullets[] = {
    {.entity = "rangedweapons:jackhammershot", .look = kPellet, .arm_time = 0.11, .hit_radius = 1, .damage = 10},
    {.entity = "rangedweapons:boomstickshot", .look = kPellet, .arm_time = 0.11, .hit_radius = 1, .damage = 4},
    {.entity = "rangedweapons:sawedoffshot", .look = kPellet, .arm_time = 0.1, .hit_radius = 1, .damage = 5},
    {.entity = "rangedweapons:spas12shot", .look = kPellet, .arm_time = 0.1, .hit_radius = 1, .damage = 8},
    {.entity = "rangedweapons:makarovshot", .look = shot_item("rangedweapons:handgunshot"), .arm_time = 0.065,
     .hit_radius = 1, .damage = 5},
    {.entity = "rangedweapons:beretashot", .look = shot_item("rangedweapons:handgunshot"), .arm_time = 0.055,
     .hit_radius = 1, .damage = 6},
    {.entity = "rangedweapons:deagleshot", .look = shot_item("rangedweapons:revolvershot"), .arm_time = 0.05,
     .hit_radius = 1, .damage = 9},
    {.entity = "rangedweapons:pythonshot", .look = shot_item("rangedweapons:revolvershot"), .arm_time = 0.02,
     .hit_radius = 1, .damage = 11},
    {.entity = "rangedweapons:taurusshot", .look = shot_item("rangedweapons:revolvershot"), .arm_time = 0.018,
     .hit_radius = 1, .damage = 10},
    {.entity = "rangedweapons:colt45shot", .look = shot_item("rangedweapons:revolvershot"), .arm_time = 0.022,
     .hit_radius = 1, .damage = 12},
    // Rifle shots pass through what they hit.
    {.entity = "rangedweapons:leenfieldshot", .look = shot_item("rangedweapons:rifleshot"), .arm_time = 0.04,
     .hit_radius = 1, .damage = 15, .ends_on_entity = false, .ends_on_player = false},
    {.entity = "rangedweapons:mosinnagantshot", .look = shot_item("rangedweapons:rifleshot"), .arm_time = 0.04,
     .hit_radius = 1, .damage = 15, .ends_on_entity = false, .ends_on_player = false},
    {.entity = "rangedweapons:scoutshot", .look = shot_item("rangedweapons:rifleshot"), .arm_time = 0.04,
     .hit_radius = 1, .damage = 18, .ends_on_entity = false, .ends_on_player = false},
    // The awp's shot shows the revolver-shot look.
    {.entity = "rangedweapons:awpshot", .look = shot_item("rangedweapons:revolvershot"), .arm_time = 0.04,
     .hit_radius = 1, .damage = 20, .ends_on_entity = false, .ends_on_player = false},
    {.entity = "rangedweapons:electrogunshot", .look = {Look::Kind::sprite, "rangedweapons_electroball.png", 3},
     .arm_time = 1.5, .hit_radius = 3, .damage = 4, .punch_time = 0.1, .full_punch_interval = 0.1,
     .ends_on_entity = false, .ends_on_player = false},
    // The laser shot passes through everything and only sounds inside walkable nodes.
    {.entity = "rangedweapons:lasershot", .look = {Look::Kind::item, "rangedweapons:lasershot", 1}, .arm_time = 0.1,
     .hit_radius = 1, .damage = 15, .ends_on_entity = false, .ends_on_player = false, .hit_gain_on_players = 0.9,
     .ends_at_block = false},
};

// The ammunition is taken from the main list (none in creative play, where
// one must still be there); false with the empty sound when there is none.
bool spend_ammo(Rangedweapons& rw, const FirearmRow& row, Player& player) {
  // Written at every shot; an in-memory setting, never saved.
  rw.api.settings().set("touchtarget", "true");
  // Ammunition counts only in this list; a stack held in another list does not load the gun.
  InventoryList* main = player.inventory().list("main");
  // A player without a main list is treated like one without ammunition.
  if (!main || !contains_item(*main, ItemStack(row.ammo))) {
    // Tied to the player, as there is no projectile yet to carry the sound.
    rw.api.effects().sound_play({row.empty_sound}, {.object = player.id()});
    return false;
  }
  // One unit pays for one use, not for one pellet: the jackhammer's nine pellets cost a single
  // shell. The check above has already found that unit, so the removal has something to take.
  if (!rw.creative()) remove_item(*main, ItemStack(row.ammo));
  return true;
}

// Spawns one projectile and sets it moving. The result is null when the entity could not be added,
// so callers test it before using it.
ObjectPtr add_bullet(Rangedweapons& rw, const FirearmRow& row, const Vec3d& at, const Vec3d& velocity) {
  ObjectPtr obj = rw.api.objects().add_entity(at, row.entity);
  if (obj) {
    obj->set_velocity(velocity);
    // No acceleration is given, so the shot starts on a straight line at constant speed rather
    // than in a falling arc.
    obj->set_acceleration({});
  }
  return obj;
}

// One use of a gun. Nothing is spawned unless spend_ammo succeeds, and an empty pellet list
// selects the single shot.
void fire(Rangedweapons& rw, const FirearmRow& row, Player& player) {
  if (!spend_ammo(rw, row, player)) return;
  // Raises the start from the player's position to 1.6 above it; all pellets of a burst share this
  // point.
  const Vec3d at = player.pos() + Vec3d{0, 1.6, 0};
  const Vec3d d = player.look_dir();
  if (row.pellets.empty()) {
    // The whole look direction is scaled here, unlike in a burst. A makarov fired along (0, 0, 1)
    // sends its shot at (0, 0, 45).
    if (ObjectPtr shot = add_bullet(rw, row, at, d * row.speed)) {
      // Attached to the shot, so the sound belongs to the projectile rather than to the shooter.
      rw.api.effects().sound_play({row.shot_sound}, {.object = shot->id()});
      // Turns the shot to the shooter's heading plus half a turn. Pellets get no yaw, as they are
      // drawn as sprites.
      shot->set_yaw(Rangedweapons::look_yaw(player.yaw()) + M_PI);
    }
    return;
  }
  // One burst from one point: only the z speeds differ between the pellets.
  ObjectPtr first = add_bullet(rw, row, at, {row.speed * d.x, row.speed * d.y, row.pellets[0] * d.z});
  // If the first pellet cannot be added, the burst ends here, without a sound and without trying
  // the rest.
  if (!first) return;
  rw.api.effects().sound_play({row.shot_sound}, {.object = first->id()});
  // Starts at 1 because the first pellet is already flying. It alone carries the sound, so a burst
  // is heard once. For a jackhammer and a look direction of (0, 0.6, 0.8), every pellet has y
  // speed 18; the first has z speed 24, and the others range from 14.4 (factor 18) to 33.6 (factor
  // 42). The spread therefore grows and shrinks with the z part of the look direction.
  for (size_t i = 1; i < row.pellets.size(); ++i)
    add_bullet(rw, row, at, {row.speed * d.x, row.speed * d.y, row.pellets[i] * d.z});
}

// Ingredients are given by item name only, so a misspelled name still compiles and simply leaves a
// recipe that asks for a different item.
void register_recipes(CraftRegistry& crafts) {
  const std::string steel = "default:steel_ingot", steelblock = "default:steelblock", tree = "default:tree";
  const std::string diamond = "default:diamond", frag = "default:mese_crystal_fragment";
  const std::string mese_crystal = "default:mese_crystal", black = "dye:black", gold = "default:goldblock";
  const std::string silver = "moreores:silver_ingot", mithril_block = "moreores:mithril_block";
  const std::string diamondblock = "default:diamondblock", copper = "default:copper_ingot";
  const std::string powder = "tnt:gunpowder";
  // Each entry is an output and its grid, row by row from the top. A number after the output name
  // is the amount made: one craft of "rangedweapons:9mm 30" takes a column of steel, gunpowder and
  // copper and gives 30 bullets.
  const std::pair<const char*, std::vector<std::vector<std::string>>> recipes[] = {
      {"rangedweapons:jackhammer", {{"", steel, steel}, {steel, steelblock, steelblock}, {"", diamond, steel}}},
      {"rangedweapons:boomstick", {{steel, steel, tree}, {tree, diamond, tree}}},
      {"rangedweapons:sawedoff", {{tree, steel, steel}, {"", diamond, tree}}},
      {"rangedweapons:spas12", {{steel, steel, steel}, {black, diamond, steel}}},
      {"rangedweapons:makarov", {{"", steel, steel}, {"", frag, tree}, {"", "", black}}},
      {"rangedweapons:bereta", {{steel, steel, steel}, {"", frag, steel}, {"", "", black}}},
      {"rangedweapons:deagle", {{silver, silver, silver}, {"", frag, silver}, {"", "", black}}},
      {"rangedweapons:python", {{steel, steel, steel}, {"", mese_crystal, tree}, {"", "", tree}}},
      // The colt45 shares the taurus's grid; the taurus, registered first, is what it crafts.
      {"rangedweapons:taurus", {{"", steel, steel}, {"", mese_crystal, tree}, {"", "", black}}},
      {"rangedweapons:colt45", {{"", steel, steel}, {"", mese_crystal, tree}, {"", "", black}}},
      {"rangedweapons:leenfield", {{steel, steel, steel}, {tree, tree, tree}, {steel, diamond, "dye:red"}}},
      {"rangedweapons:mosinnagant", {{steel, steel, steel}, {tree, tree, tree}, {steel, diamond, ""}}},
      {"rangedweapons:scout", {{diamond, steel, ""}, {steel, steel, steel}, {"dye:cyan", diamond, steel}}},
      {"rangedweapons:awp", {{diamond, steel, diamond}, {steel, steel, steel}, {"dye:green", diamond, steel}}},
      {"rangedweapons:electrogun",
       {{gold, mithril_block, gold}, {diamondblock, diamondblock, steelblock}, {"default:mese", steelblock, "default:mese"}}},
      {"rangedweapons:laser",
       {{steel, steel, gold}, {mithril_block, diamondblock, gold}, {steel, steel, "default:gold_ingot"}}},
      {"rangedweapons:shell 25", {{steel, "dye:red", steel}, {powder, powder, powder}, {copper, copper, copper}}},
      {"rangedweapons:9mm 30", {{steel}, {powder}, {copper}}},
      {"rangedweapons:375 20", {{copper}, {copper}, {powder}}},
      {"rangedweapons:10mm 25", {{"", copper, ""}, {copper, powder, copper}, {copper, powder, copper}}},
      {"rangedweapons:energycharge 20", {{"default:gold_ingot"}, {"moreores:mithril_ingot"}, {diamond}}},
  };
  // Adds in array order, which has to be kept: among equal grids the first one registered wins.
  for (const auto& [output, rows] : recipes) crafts.add(CraftRecipe::shaped(output, rows));
}

} // namespace

// Called with the shared Rangedweapons object, whose registries receive everything and which the
// use callbacks keep by reference.
void register_firearms(Rangedweapons& rw) {
  ItemRegistry& items = rw.api.items();
  // Iterates by reference on purpose: the callback captures the row and reads it at each later
  // use. With a copy per turn, that reference would dangle once the turn ended.
  for (const FirearmRow& row : kFirearms) {
    ItemDef def;
    def.name = row.item;
    def.description = row.description;
    // Swaps the 14-character prefix for an underscore form: "rangedweapons:jackhammer" becomes
    // "rangedweapons_jackhammer.png". The prefix is cut by length without being compared, and a
    // name shorter than it would make substr throw.
    def.inventory_image = "rangedweapons_" + std::string(row.item).substr(std::string("rangedweapons:").size()) + ".png";
    def.wield_scale = row.wield_scale;
    // Guns do not stack, while ammunition below stacks to 500.
    def.stack_max = 1;
    // The use replaces digging and punching; the pointed thing is not looked at.
    def.on_use = [&rw, &row](ItemStack, ObjectRef* user, const PointedThing&) {
      // The cast gives null for a missing user and for an object that is not a player; the use
      // then does nothing and spends nothing.
      if (auto* player = dynamic_cast<Player*>(user)) fire(rw, row, *player);
      // No replacement stack is handed back: firing adds no wear to the gun, and its only cost is
      // the ammunition taken from the main list.
      return std::optional<ItemStack>();
    };
    items.register_tool(std::move(def));
  }
  for (const AmmoRow& row : kAmmo) {
    ItemDef def;
    def.name = row.item;
    def.description = row.description;
    // Same naming rule as for the guns, so "rangedweapons:9mm" shows "rangedweapons_9mm.png".
    def.inventory_image = "rangedweapons_" + std::string(row.item).substr(std::string("rangedweapons:").size()) + ".png";
    def.wield_scale = {0.2, 0.2, 0.75};
    def.stack_max = 500;
    items.register_craftitem(std::move(def));
  }
  // Guns look up their projectile by name only when fired, so registering these after the guns is
  // fine, as long as it happens before the first shot.
  for (const ProjectileRow& row : kBullets) rw.register_projectile(row);
  register_recipes(rw.api.crafts());
}

} // namespace vk
