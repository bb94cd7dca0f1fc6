/*
 * Implements the falling block as an entity type whose state is two JSON fields, "node" and
 * "meta", in the object's own record. add_falling_node fills them for a new object and on_activate
 * for a restored one. Each step reads them back through falling_node_state, and on touching ground
 * land() removes the object, then places the node or drops an item. get_staticdata saves the same
 * two fields, so restoring needs no second format.
 */
#include "engine/objects/falling_node.h"

#include "engine/core/settings.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"

namespace vk {

namespace {

Json meta_to_json(const NodeMeta& meta) {
  Json lists = Json::object();
  for (const auto& [name, list] : meta.inventory().lists()) {
    Json stacks = Json::array();
    // Stacks are written by position, empty ones included, so the array's length gives the list
    // size back on reading.
    for (const ItemStack& s : list.stacks()) stacks.push_back(s.to_string());
    lists[name] = {{"width", list.width()}, {"stacks", stacks}};
  }
  return {{"fields", meta.fields()}, {"inventory", lists}};
}

// The JSON may come from saved text, so each level's type is checked and misfits are skipped; null
// gives empty metadata.
NodeMeta meta_from_json(const Json& j) {
  NodeMeta meta;
  if (!j.is_object()) return meta;
  if (auto f = j.find("fields"); f != j.end() && f->is_object())
    for (const auto& [k, v] : f->items())
      if (v.is_string()) meta.set_string(k, v.get<std::string>());
  if (auto inv = j.find("inventory"); inv != j.end() && inv->is_object())
    for (const auto& [name, l] : inv->items()) {
      if (!l.is_object()) continue;
      const Json stacks = l.value("stacks", Json::array());
      if (!stacks.is_array()) continue;
      InventoryList& list = meta.inventory().set_size(name, int(stacks.size()));
      Json w = l.value("width", Json(0));
      list.set_width(w.is_number_integer() ? w.get<int>() : 0);
      for (size_t i = 0; i < stacks.size(); ++i)
        if (stacks[i].is_string()) list.set(int(i), parse_item_string(stacks[i].get<std::string>()).value_or(ItemStack()));
    }
  return meta;
}

void set_state(Entity& self, const Node& node, const NodeMeta& meta) {
  self.set_field("node", {{"name", node.name}, {"param1", node.param1}, {"param2", node.param2}});
  self.set_field("meta", meta_to_json(meta));
  self.mutable_properties().textures = {node.name};
  self.mutable_properties().wield_item = node.name;
}

void land(Entity& self) {
  ObjectManager& om = self.manager();
  // State and position are copied out before the removal, which clears the entity's own record.
  auto state = falling_node_state(self);
  Pos at = round_to_node(self.pos());
  Vec3d where = self.pos();
  om.remove(&self);
  if (!state || state->node.name.empty() || state->node.name == "air") return;
  if (om.node_placer() && om.node_placer()(at, state->node, state->meta)) return;
  // Reached when no placer is set or it answers false; the item carries the node's name without
  // its params or metadata.
  add_item(om, where, ItemStack(state->node.name));
}

} // namespace

std::optional<FallingNodeState> falling_node_state(const Entity& self) {
  Json n = self.field("node");
  if (!n.is_object() || !n.contains("name") || !n["name"].is_string()) return std::nullopt;
  FallingNodeState s;
  s.node.name = n["name"].get<std::string>();
  auto byte = [&](const char* key) {
    Json v = n.value(key, Json(0));
    // 300 becomes 255, -5 becomes 0, and a value that is not an integer reads as 0.
    return uint8_t(v.is_number_integer() ? std::clamp(v.get<int>(), 0, 255) : 0);
  };
  s.node.param1 = byte("param1");
  s.node.param2 = byte("param2");
  s.meta = meta_from_json(self.field("meta"));
  return s;
}

EntityDef falling_node_def() {
  EntityDef def;
  def.name = kFallingNodeName;
  ObjectProperties& p = def.initial_properties;
  p.physical = true;
  p.collide_with_objects = false;
  p.collisionbox = {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
  p.selectionbox = p.collisionbox;
  p.pointable = false;
  p.visual = "item";
  p.visual_size = {0.667, 0.667, 0.667};
  def.on_activate = [](Entity& self, const std::string& staticdata, double) {
    self.set_armor_groups({{"immortal", 1}});
    self.set_acceleration({0, -self.manager().settings().get_double("movement_gravity", 9.81), 0});
    // A new object has no saved text; add_falling_node sets its state once it has been added.
    if (staticdata.empty()) return;
    auto t = deserialize_table(staticdata);
    if (!t || !t->is_object()) return;
    if (auto n = t->find("node"); n != t->end()) self.set_field("node", *n);
    if (auto m = t->find("meta"); m != t->end()) self.set_field("meta", *m);
    // Writing the parsed state back brings both fields into the usual form and sets the textures
    // and wield item, which the saved text does not hold.
    if (auto s = falling_node_state(self)) set_state(self, s->node, s->meta);
  };
  def.on_step = [](Entity& self, double, const MoveResult& moveresult) {
    // Without a readable node there is nothing to place on landing, so the object goes at once.
    if (!falling_node_state(self)) return self.manager().remove(&self);
    if (moveresult.touching_ground) land(self);
  };
  def.get_staticdata = [](Entity& self) {
    return serialize_table(Json{{"node", self.field("node")}, {"meta", self.field("meta")}});
  };
  return def;
}

ObjectPtr add_falling_node(ObjectManager& objects, const Pos& pos, const Node& node, const NodeMeta& meta) {
  ObjectPtr obj = objects.add_entity(to_real(pos), kFallingNodeName);
  // entity_of answers nullptr when the add failed, and the null handle is then returned as it is.
  if (Entity* e = entity_of(obj)) set_state(*e, node, meta);
  return obj;
}

} // namespace vk
