/*
 * Console commands that show and change live entities and unload map blocks. The handlers find
 * their target from the first argument, throw CommandError for input they cannot use and answer
 * with JSON. They hold the engine by reference, so it must outlive the console's use of them.
 */
#include "engine/objects/entity_commands.h"

#include <cmath>

#include "engine/core/text.h"
#include "engine/core/serialize.h"
#include "engine/server/engine.h"

namespace vk {

namespace {

Entity& entity_arg(Engine& e, const CommandArgs& a) {
  int64_t id = a.integer(0, "ID");
  // Ids of 0 and below are refused before the cast, as a negative one would wrap to a huge
  // unsigned id. entity_of also answers nullptr for players and removed objects, so they get the
  // same error as an unknown id.
  Entity* entity = id > 0 ? entity_of(e.entities.get(uint64_t(id))) : nullptr;
  if (!entity) throw CommandError("no entity with id " + a.word(0, "ID"));
  return *entity;
}

Json refs_of(const Entity& entity) {
  Json refs = Json::object();
  for (const auto& [key, ref] : entity.refs) {
    ObjectPtr target = ref.lock();
    // A target that is gone shows as null, but its key stays in the answer.
    refs[key] = target && !target->removed() ? Json(target->id()) : Json(nullptr);
  }
  return refs;
}

Vec3d vec_value(const std::string& key, const std::string& text) {
  auto v = parse_vec(text);
  if (!v) throw CommandError("bad " + key + " \"" + text + "\": expected X,Y,Z");
  return *v;
}

double number_value(const std::string& key, const std::string& text) {
  auto d = parse_double(text);
  // A NaN would pass through the clamp used for hp, and converting it to int is undefined.
  if (!d || !std::isfinite(*d)) throw CommandError("bad " + key + " \"" + text + "\": expected a number");
  return *d;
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
    const std::string& field = a.word(1, "FIELD");
    std::string error;
    auto value = deserialize_table(a.rest(2), &error);
    if (!value) throw CommandError("bad JSON: " + error);
    using RestoreField = std::function<bool(Entity&, const std::string&, const Json&)>;
    // A type with a restore_field operation decides itself how to store the value and may refuse
    // it; for other types the value goes straight into the own record.
    if (const RestoreField* restore = entity.def().op<RestoreField>("restore_field")) {
      if (!(*restore)(entity, field, *value)) throw CommandError("the entity refused the value of " + field);
    } else {
      entity.set_field(field, *value);
    }
    return Json{{"own", entity.own().to_json()}};
  });
  e.console.add("setobj", "ID [pos=X,Y,Z] [vel=X,Y,Z] [yaw=R] [hp=N]", "sets an object's position, velocity, yaw or hit points; answers whether it was removed", [&e](const CommandArgs& a) {
    Entity& entity = entity_arg(e, a);
    // Pairs take effect one by one from the left, so with "pos=1,2,3 yaw=x" the object has already
    // moved when the bad yaw throws.
    for (size_t i = 1; a.has(i); ++i) {
      const std::string& word = a.word(i, "KEY=VALUE");
      size_t eq = word.find('=');
      if (eq == std::string::npos) throw CommandError("bad argument \"" + word + "\": expected KEY=VALUE");
      std::string key = word.substr(0, eq), text = word.substr(eq + 1);
      if (key == "pos") e.entities.set_pos(entity, vec_value(key, text));
      else if (key == "vel") entity.set_velocity(vec_value(key, text));
      else if (key == "yaw") entity.set_yaw(number_value(key, text));
      else if (key == "hp") e.entities.set_hp(entity, int(std::clamp(number_value(key, text), 0.0, 65535.0)));
      else throw CommandError("unknown key \"" + key + "\": expected pos, vel, yaw or hp");
    }
    return Json{{"id", entity.id()}, {"removed", entity.removed()}};
  });
  e.console.add("unload", "X,Y,Z", "stores the map block at the position with its objects as an unload does and drops it; answers the block", [&e](const CommandArgs& a) {
    Pos blockpos = node_to_block(round_to_node(a.vec(0, "X,Y,Z")));
    // Checking for a loaded block first lets a false answer from unload_block be reported as a
    // failure to store.
    if (!e.world.loaded_block(blockpos)) throw CommandError("the map block " + pos_to_string(blockpos) + " is not loaded");
    if (!e.world.unload_block(blockpos)) throw CommandError("storing the map block failed; it stays loaded");
    return Json{{"block", pos_to_string(blockpos)}};
  });
}

} // namespace vk
