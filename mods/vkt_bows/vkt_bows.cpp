/*
 * Sets up the bow and arrow content at load time and provides the launch that puts an arrow into
 * the world. load_vkt_bows first publishes the shared VktBows table, then passes it to the item,
 * entity and input registrations. When a bow is released, shoot_arrow maps the arrow item to its
 * entity, spawns it, sets it moving and leaves damage, shooter and start point on the entity.
 */
#include "mods/vkt_bows/vkt_bows.h"

#include <cmath>
#include <memory>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_bows/arrow.h"
#include "mods/vkt_bows/bow.h"
#include "mods/vkt_bows/vkt_bows_table.h"

namespace vk {

namespace {

// Arrow items and the entities they launch; "vkt_bows:arrow" is the only item of group ammo_bow.
const std::pair<const char*, const char*> kArrowEntities[] = {{VktBows::kArrow, VktBows::kArrowEntity}};

// Crouch over walk speed; the engine's own defaults when the settings give no
// finite positive quotient.
double use_bow_speed(const Settings& settings) {
  const double q =
      settings.get_double("movement_speed_crouch", 1.35) / settings.get_double("movement_speed_walk", 4.0);
  // With crouch 1.35 and walk 4 the factor is 0.3375. A walk speed of 0 gives infinity or NaN,
  // which the isfinite test replaces with that default.
  return std::isfinite(q) && q > 0 ? q : 1.35 / 4.0;
}

// The flying arrow's model, in 17ths of a node: shaft, collars, plate, point
// and the fletching.
std::vector<Box> arrow_model() {
  // Together the boxes span -8.5 to 8.5 along x, which is 17 units or exactly one node, with the
  // shaft centred on the x axis.
  const double u = 1.0 / 17;
  std::vector<Box> boxes = {
      {-4.5 * u, -0.5 * u, -0.5 * u, 5.5 * u, 0.5 * u, 0.5 * u},
      {-6.5 * u, -1.5 * u, -1.5 * u, -4.5 * u, 1.5 * u, 1.5 * u},
      {5.5 * u, -1.5 * u, -1.5 * u, 6.5 * u, 1.5 * u, 1.5 * u},
      {-4.5 * u, -2.5 * u, -2.5 * u, -3.5 * u, 2.5 * u, 2.5 * u},
      {-8.5 * u, -0.5 * u, -0.5 * u, -6.5 * u, 0.5 * u, 0.5 * u},
  };
  // Two x steps times two y times two z give eight unit cubes: a strip two units long at each
  // corner of the 5 by 5 cross-section.
  for (double x : {6.5, 7.5})
    for (double y : {-2.5, 1.5})
      for (double z : {-2.5, 1.5}) boxes.push_back({x * u, y * u, z * u, (x + 1) * u, (y + 1) * u, (z + 1) * u});
  return boxes;
}

void register_arrow_items(VktBows& bows) {
  ItemRegistry& items = bows.api.items();
  ItemDef arrow;
  arrow.name = VktBows::kArrow;
  arrow.description = bows.S("Arrow");
  arrow.custom["_doc_items_longdesc"] =
      bows.S("Arrows are ammunition for bows and dispensers. An arrow fired from a bow has a regular damage of "
             "1-9. At full charge, there's a 20% chance of a critical hit dealing 10 damage instead.");
  arrow.custom["_doc_items_usagehelp"] =
      bows.S("To use arrows as ammunition for a bow, just put them anywhere in your inventory, they will be "
             "used up automatically. An arrow stuck in a block can be retrieved by walking close to it.");
  arrow.inventory_image = "vkt_bows_arrow_inv.png";
  // The ammo_bow rating is what arrow_slot in bow.cpp tests, so an arrow item without it wouldn't
  // be taken from the inventory as ammunition.
  arrow.groups = {{"ammo", 1}, {"ammo_bow", 1}};
  items.register_craftitem(std::move(arrow));

  ItemDef box;
  box.name = "vkt_bows:arrow_box";
  box.drawtype = DrawType::nodebox;
  box.node_box.type = "fixed";
  box.node_box.fixed = arrow_model();
  box.tiles = {"vkt_bows_arrow.png^[transformFX", "vkt_bows_arrow.png^[transformFX", "vkt_bows_arrow_back.png",
               "vkt_bows_arrow_front.png",         "vkt_bows_arrow.png",              "vkt_bows_arrow.png^[transformFX"};
  box.paramtype = ParamType::light;
  box.paramtype2 = ParamType2::facedir;
  box.sunlight_propagates = true;
  box.groups = {{"not_in_creative_inventory", 1}, {"dig_immediate", 3}};
  items.register_node(std::move(box));
}

void register_recipes(Api& api) {
  CraftRegistry& crafts = api.crafts();
  // The ingredients carry the names of these two modules, so if either is absent only the fuel use
  // is registered. The second bow recipe mirrors the first, which lets the string go on either
  // side.
  if (api.modules().present("vkt_core") && api.modules().present("vkt_mobitems")) {
    const std::string stick = "vkt_core:stick", string = "vkt_mobitems:string";
    crafts.add(CraftRecipe::shaped(VktBows::kBow, {{"", stick, string}, {stick, "", string}, {"", stick, string}}));
    crafts.add(CraftRecipe::shaped(VktBows::kBow, {{string, stick, ""}, {string, "", stick}, {string, stick, ""}}));
    crafts.add(CraftRecipe::shaped("vkt_bows:arrow 4", {{"vkt_core:flint"}, {stick}, {"vkt_mobitems:feather"}}));
  }
  crafts.add(CraftRecipe::fuel(VktBows::kBow, 15));
}

} // namespace

std::string VktBows::arrow_entity_of(const std::string& item) {
  // Needs the bare item name without a count, as the strings are compared whole.
  for (const auto& [arrow, entity] : kArrowEntities)
    if (item == arrow) return entity;
  return "";
}

ObjectPtr VktBows::shoot_arrow(const std::string& arrow_item, const Vec3d& pos, const Vec3d& dir, double yaw,
                               const ObjectPtr& shooter, std::optional<double> power, std::optional<int> damage) {
  const std::string entity = arrow_entity_of(arrow_item);
  if (entity.empty()) return nullptr;
  ObjectPtr obj = api.objects().add_entity(pos, entity);
  Entity* arrow = entity_of(obj);
  if (!arrow) return nullptr;
  // `dir` isn't normalized here, so `power` is the speed only for a unit vector: (0, 0, 1) at 13
  // gives (0, 0, 13).
  arrow->set_velocity(dir * power.value_or(19));
  arrow->set_acceleration({0, -GRAVITY, 0});
  // The model lies along x, so the yaw is turned by a quarter: a yaw of 0 becomes -pi/2.
  arrow->set_yaw(yaw + YAW_OFFSET);
  if (shooter) arrow->refs["_shooter"] = shooter;
  arrow->set_field("_damage", damage.value_or(3));
  arrow->set_field("_startpos", Json{{"x", pos.x}, {"y", pos.y}, {"z", pos.z}});
  api.effects().sound_play({"vkt_bows_bow_shoot"}, {.pos = pos});
  return obj;
}

void load_vkt_bows(Api& api) {
  VktBows& bows =
      api.modules().set_table("vkt_bows", std::make_shared<VktBows>(api, use_bow_speed(api.settings())));
  register_bow_items(bows);
  register_arrow_items(bows);
  register_arrow(bows);
  register_bow_callbacks(bows);
  register_recipes(api);
  api.items().register_alias("vkt_throwing:bow", VktBows::kBow);
  api.items().register_alias("vkt_throwing:arrow", VktBows::kArrow);
  // The stage names have to match kStages in bow.cpp, which is private to that file. Those items
  // are registered without a help entry, so they lead to the plain bow's.
  if (Doc* doc = find_doc(api))
    for (const char* stage : {"vkt_bows:bow_0", "vkt_bows:bow_1", "vkt_bows:bow_2"})
      doc->add_entry_alias("tools", VktBows::kBow, "tools", stage);
}

} // namespace vk
