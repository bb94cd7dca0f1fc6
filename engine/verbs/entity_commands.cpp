/*
 * Looks up an entity by id, reads or changes its record and state, and stores and drops a map
 * block on request. The entity verbs go through entity_arg, which ends in a live entity or a
 * CommandError, and the writing ones read their arguments in full before they change anything, so
 * a mistyped line leaves the entity as it was. A change may remove the entity, so those verbs keep
 * a shared pointer to it until the answer is built. The lambdas hold the engine by reference, so
 * it must outlive their use.
 */
#include "engine/verbs/entity_commands.h"

#include <cmath>

#include "engine/core/text.h"
#include "engine/core/serialize.h"
#include "engine/server/engine.h"

namespace vk {

namespace {

// The sign is tested before the cast to unsigned, since -1 would otherwise turn into a huge id.
// The reference returned keeps nothing alive: a caller whose change may remove the entity has to
// hold its shared pointer.
Entity& entity_arg(Engine& e, const CommandArgs& a) {
  int64_t id = a.integer(0, "ID");
  Entity* entity = id > 0 ? entity_of(e.entities.get(uint64_t(id))) : nullptr;
  if (!entity) throw CommandError("no entity with id " + a.word(0, "ID"));
  return *entity;
}

// References are weak, so each is locked before use. A target that is gone or already marked
// removed gives null under its key, which still shows that the entity has such a reference.
Json refs_of(const Entity& entity) {
  Json refs = Json::object();
  for (const auto& [key, ref] : entity.refs) {
    ObjectPtr target = ref.lock();
    refs[key] = target && !target->removed() ? Json(target->id()) : Json(nullptr);
  }
  return refs;
}

// The fastest an object may be set moving along each axis, in nodes per
// second: far above anything the game throws, yet a step stays small.
constexpr double kMaxSpeed = 1000;

Vec3d vec_value(const std::string& key, const std::string& text) {
  auto v = parse_vec(text);
  if (!v) throw CommandError("bad " + key + " \"" + text + "\": expected X,Y,Z");
  return *v;
}

// The changes of one setobj line, all read before any is made.
struct ObjectChanges {
  // An empty optional means the key was not given and that part of the object stays untouched;
  // zero is a value like any other, so hp=0 differs from no hp.
  std::optional<Vec3d> pos, vel;
  std::optional<double> yaw;
  std::optional<int> hp;
};

// Reads from word 1, as word 0 is the ID. With no pairs the result is empty and setobj only
// answers. A key given twice keeps its last value: hp=5 hp=9 sets 9.
ObjectChanges read_changes(const CommandArgs& a) {
  ObjectChanges c;
  for (size_t i = 1; a.has(i); ++i) {
    const std::string& word = a.word(i, "KEY=VALUE");
    // Splits at the first equals sign; a later one stays in the text and is left to the value's
    // own parser.
    size_t eq = word.find('=');
    if (eq == std::string::npos) throw CommandError("bad argument \"" + word + "\": expected KEY=VALUE");
    std::string key = word.substr(0, eq), text = word.substr(eq + 1);
    if (key == "pos") {
      c.pos = vec_value(key, text);
      if (!inside_world(*c.pos)) throw CommandError("pos " + text + " lies outside the world");
    } else if (key == "vel") {
      c.vel = vec_value(key, text);
      if (std::abs(c.vel->x) > kMaxSpeed || std::abs(c.vel->y) > kMaxSpeed || std::abs(c.vel->z) > kMaxSpeed)
        throw CommandError("vel " + text + ": each part must lie between -1000 and 1000");
    } else if (key == "yaw") {
      c.yaw = parse_double(text); // finite numbers only
      if (!c.yaw) throw CommandError("bad yaw \"" + text + "\": expected a number");
    } else if (key == "hp") {
      auto n = parse_int(text);
      // The range is checked on the wide integer, before the narrowing to int below.
      if (!n || *n < 0 || *n > 65535)
        throw CommandError("bad hp \"" + text + "\": expected a whole number from 0 to 65535");
      c.hp = int(*n);
    } else {
      throw CommandError("unknown key \"" + key + "\": expected pos, vel, yaw or hp");
    }
  }
  return c;
}

} // namespace

void register_entity_commands(Engine& e) {
  e.console.add("entity", "ID", "an entity's own record as a save writes it, its object references as ids and the animation it plays", [&e](const CommandArgs& a) {
    Entity& entity = entity_arg(e, a);
    const ObjectAnimation& anim = entity.animation();
    return Json{{"id", entity.id()},
                {"type", entity.type_name()},
                {"own", entity.own().to_json()},
                {"refs", refs_of(entity)},
                {"animation", entity.animation_name},
                {"frames", {anim.frame_start, anim.frame_end}},
                {"texture_mod", entity.texture_mod()}};
  });
  e.console.add("entityset", "ID FIELD JSON", "writes one field of an entity's own record as a restore would; answers the record", [&e](const CommandArgs& a) {
    Entity& entity = entity_arg(e, a);
    const ObjectPtr hold = entity.shared_from_this(); // a field's change may remove it
    const std::string& field = a.word(1, "FIELD");
    std::string error;
    // The JSON is the whole rest of the line, so it may contain spaces. It is parsed before the
    // field is touched.
    auto value = deserialize_table(a.rest(2), &error);
    if (!value) throw CommandError("bad JSON: " + error);
    using RestoreField = std::function<bool(Entity&, const std::string&, const Json&)>;
    // An entity type may bring its own restore_field operation, which then takes the place of the
    // plain write and may refuse the value by returning false. Types without one get the field set
    // directly.
    if (const RestoreField* restore = entity.def().op<RestoreField>("restore_field")) {
      if (!(*restore)(entity, field, *value)) throw CommandError("the entity refused the value of " + field);
    } else {
      entity.set_field(field, *value);
    }
    return Json{{"own", entity.own().to_json()}};
  });
  e.console.add("setobj", "ID [pos=X,Y,Z] [vel=X,Y,Z] [yaw=R] [hp=N]", "sets an object's position, velocity, yaw or hit points; answers whether it was removed", [&e](const CommandArgs& a) {
    Entity& entity = entity_arg(e, a);
    const ObjectChanges c = read_changes(a);
    // Held and read first: hit points of 0 remove the entity.
    const ObjectPtr hold = entity.shared_from_this();
    const uint64_t id = entity.id();
    // Hit points go last because 0 removes the entity; the position, velocity and yaw of the same
    // line have then already reached a live one.
    if (c.pos) e.entities.set_pos(entity, *c.pos);
    if (c.vel) entity.set_velocity(*c.vel);
    if (c.yaw) entity.set_yaw(*c.yaw);
    if (c.hp) e.entities.set_hp(entity, *c.hp);
    // The id comes from the copy taken before the changes, and the removed flag is read through
    // the held pointer, so the answer works for a removed entity too.
    return Json{{"id", id}, {"removed", hold->removed()}};
  });
  e.console.add("unload", "X,Y,Z", "stores the map block at the position with its objects as an unload does and drops it; answers the block", [&e](const CommandArgs& a) {
    Pos blockpos = node_to_block(round_to_node(a.vec(0, "X,Y,Z")));
    // Tested apart from the unload itself, so that a block that was not there and a block that
    // could not be stored give different errors.
    if (!e.world.loaded_block(blockpos)) throw CommandError("the map block " + pos_to_string(blockpos) + " is not loaded");
    if (!e.world.unload_block(blockpos)) throw CommandError("storing the map block failed; it stays loaded");
    return Json{{"block", pos_to_string(blockpos)}};
  });
}

} // namespace vk
