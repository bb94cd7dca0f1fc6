/*
 * Lists the world's objects, adds entities and dropped items, and searches walking paths. The
 * listing and both adding verbs build their answers with describe, so a new object is shown in the
 * same form as a listed one. Arguments are checked before the world is asked, which leaves a null
 * from an adding call to mean that the object itself did not come to be. A path search is bounded
 * in distance, climb and drop.
 */
#include "engine/verbs/object_commands.h"

#include <cmath>

#include "engine/verbs/item_commands.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/pathfinder.h"
#include "engine/server/engine.h"

namespace vk {

namespace {

// Bounds that keep one search's work small.
constexpr double kMaxPathDistance = 64, kMaxClimb = 64, kMaxDrop = 64;

// A missing argument gives the fallback, which is not checked against max, so the callers keep it
// in range. NaN and infinity are refused first; that matters because two callers cast the result
// to int, where neither has a value.
double bounded(const CommandArgs& a, size_t i, const char* what, double fallback, double max) {
  if (!a.has(i)) return fallback;
  double v = a.number(i, what);
  if (!std::isfinite(v) || v < 0 || v > max)
    throw CommandError(std::string(what) + " must be a number from 0 to " + std::to_string(int(max)));
  return v;
}

// The first fields are common to every object. Players then add their name, other objects their
// type, and entities what their own record holds. Optional keys are left out rather than set to
// null.
Json describe(const ObjectRef& o) {
  Json j = {{"id", o.id()}, {"identity", o.identity()}, {"pos", pos_to_string(o.pos())}, {"hp", o.hp()},
            {"yaw", o.yaw()}, {"velocity", pos_to_string(o.velocity())},
            {"acceleration", pos_to_string(o.acceleration())}, {"armor_groups", o.armor_groups()}};
  if (o.is_player()) {
    j["player"] = o.player_name();
  } else {
    j["type"] = o.type_name();
    j["name"] = o.type_name();
    if (auto* entity = dynamic_cast<const Entity*>(&o)) {
      // A creature keeps the health the game uses in its own record; "hp"
      // above stays the engine's hit points of the object.
      if (const Json* health = entity->own().find("health"); health && health->is_number()) j["health"] = *health;
      // A dropped item (of the base type or one that extends it) shows what it carries.
      if (o.type_name() == kItemEntityName || !item_entity::get_item(*entity).empty()) {
        // Also reached by an item entity of the base type whose stack is empty, so the key can be
        // present for an entity that carries nothing.
        j["item"] = item_entity::get_item(*entity).to_string();
        j["physics"] = item_entity::under_physics(*entity);
      }
    }
  }
  // Parent id 0 means unattached, and then the key is absent.
  if (o.attachment().parent != 0) j["attached_to"] = o.attachment().parent;
  return j;
}

} // namespace

void register_object_commands(Engine& e) {
  e.console.add("objects", "[X,Y,Z RADIUS]", "the objects, all or within RADIUS of the position: id, type, position, engine hit points, a creature's own health, a dropped item's item", [&e](const CommandArgs& a) {
    std::vector<ObjectPtr> list;
    if (a.has(0)) {
      Vec3d centre = a.vec(0, "X,Y,Z");
      double radius = a.number(1, "RADIUS");
      // The negated form refuses NaN as well as negative numbers.
      if (!(radius >= 0)) throw CommandError("RADIUS must not be negative");
      list = e.entities.objects_in_radius(centre, radius);
    } else {
      list = e.objects.all();
    }
    Json out = Json::array();
    for (const ObjectPtr& o : list) out.push_back(describe(*o));
    return Json{{"objects", out}};
  });
  e.console.add("path", "X,Y,Z X,Y,Z [DISTANCE CLIMB DROP]", "the A* path between two cells for a walker two nodes tall, or null", [&e](const CommandArgs& a) {
    Pos from = a.pos(0, "X,Y,Z"), to = a.pos(1, "X,Y,Z");
    // The cast drops the fraction, so 12.7 searches as 12. CLIMB stays a double, as its default of
    // 1.1 needs the fraction.
    int distance = int(bounded(a, 2, "DISTANCE", 16, kMaxPathDistance));
    double climb = bounded(a, 3, "CLIMB", 1.1, kMaxClimb);
    int drop = int(bounded(a, 4, "DROP", 6, kMaxDrop));
    auto path = find_path(e.entities.nodes(), from, to, distance, climb, drop);
    // No path is a valid result and answers null; bad arguments are what raise an error.
    if (!path) return Json{{"path", nullptr}};
    Json cells = Json::array();
    for (const Pos& p : *path) cells.push_back(Json::array({p.x, p.y, p.z}));
    return Json{{"path", cells}};
  });
  e.console.add("addentity", "X,Y,Z NAME [STATE]", "adds an entity of a registered type (STATE: its saved state); answers the object as objects shows it", [&e](const CommandArgs& a) {
    Vec3d pos = a.vec(0, "X,Y,Z");
    const std::string& name = a.word(1, "NAME");
    // Tested first so that a null from add_entity can be reported as the entity removing itself,
    // not as an unknown type.
    if (!e.entities.find_type(name)) throw CommandError("unknown entity type \"" + name + "\"");
    // The saved state is the rest of the line, spaces included, and is empty when none is given.
    ObjectPtr obj = e.entities.add_entity(pos, name, a.rest(2));
    if (!obj) throw CommandError("the entity removed itself while activating");
    return describe(*obj);
  });
  e.console.add("additem", "X,Y,Z ITEMSTRING", "drops an item stack at the position (an unknown item name is refused); answers the object as objects shows it", [&e](const CommandArgs& a) {
    Vec3d pos = a.vec(0, "X,Y,Z");
    std::string error;
    auto stack = parse_item_string(a.rest(1), &error);
    if (!stack) throw CommandError("bad item string: " + error);
    if (stack->empty()) throw CommandError("ITEMSTRING is missing");
    // Comes before anything is added, so a mistyped name leaves no object behind. The refusal is
    // returned as the verb's answer, not thrown.
    if (auto refused = refuse_unknown_item(e.items, *stack)) return *refused;
    ObjectPtr obj = add_item(e.entities, pos, *stack);
    if (!obj) throw CommandError("the item could not be added");
    return describe(*obj);
  });
}

} // namespace vk
