// Trapdoors: a plate on the floor that swings up against one side.
#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/sounds.h"
#include "mods/doors/doors_table.h"

namespace vk {

namespace {

// A plate 2/16 thick in both forms: closed it fills y from -0.5 to -0.375, open it stands at z
// from 0.375 to 0.5.
const Box kClosedBox{-0.5, -0.5, -0.5, 0.5, -6.0 / 16, 0.5};
const Box kOpenBox{-0.5, -0.5, 6.0 / 16, 0.5, 0.5, 0.5};

// Faces in the order top, bottom, +x, -x, +z, -z.
std::vector<std::string> faces(const TrapdoorDef& def, bool open) {
  const std::string& f = def.tile_front;
  const std::string& s = def.tile_side;
  if (!open) return {f, f + "^[transformFY", s, s, s, s};
  // Upright, the large faces look along z, so the front texture moves there and the edge texture
  // takes the other four, turned to fit.
  return {s, s, s + "^[transform3", s + "^[transform1", f + "^[transform46", f + "^[transform6"};
}

} // namespace

void DoorsTable::register_trapdoor(const std::string& given_name, TrapdoorDef def) {
  const std::string name = given_name.find(':') == std::string::npos ? "doors:" + given_name : given_name;
  const NodeSounds sounds = def.sounds ? *def.sounds : base_sounds::node_sound_wood_defaults();
  trapdoor_sounds_[name] = {def.sound_open, def.sound_close};

  for (bool open : {false, true}) {
    // Starts from the caller's extra fields, so whatever is assigned below wins over the same
    // field in `def.node`. It is a copy because the second pass needs `def` intact.
    ItemDef d = def.node;
    d.name = open ? name + "_open" : name;
    d.type = ItemType::node;
    d.description = def.description;
    d.inventory_image = def.inventory_image;
    d.wield_image = def.wield_image;
    d.drawtype = DrawType::nodebox;
    d.tiles = faces(def, open);
    d.paramtype = ParamType::light;
    d.paramtype2 = ParamType2::facedir;
    d.is_ground_content = false;
    d.node_box.type = d.selection_box.type = "fixed";
    d.node_box.fixed = d.selection_box.fixed = {open ? kOpenBox : kClosedBox};
    d.groups = def.groups;
    d.sound = sounds;
    if (open) {
      // Digging an open trapdoor gives the closed item. The closed form keeps the drop it got from
      // `def.node`.
      d.drop = DropSpec::of(name);
      d.groups["not_in_creative_inventory"] = 1;
    }
    // The stack goes back unchanged whether or not the toggle was allowed.
    d.on_rightclick = [this](Pos pos, const Node& node, ObjectRef* clicker, ItemStack stack, const PointedThing&) {
      trapdoor_toggle(pos, node, clicker);
      return stack;
    };
    if (def.protected_) {
      // A locked trapdoor ignores the blast: the node stays and nothing is dropped. The unlocked
      // one below is removed and yields its closed item, even when it was open.
      d.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
      door_parts::add_lock_ops(*this, d, "You do not own this trapdoor.", "a locked trapdoor");
      d.after_place_node = [this](Pos pos, ObjectRef* placer, ItemStack&, const PointedThing&) {
        // Without a placer the owner is recorded as an empty name.
        const std::string owner = placer ? placer->player_name() : "";
        NodeMeta* meta = api.world().meta_for_write(pos);
        meta->set_string("owner", owner);
        meta->set_string("infotext", "Owned by " + owner);
        return creative_enabled_for(api.modules(), owner);
      };
    } else {
      // `name` is captured by value, because the handler outlives this call.
      d.on_blast = [this, name](Pos pos, double) {
        api.world().remove_node(pos);
        return std::vector<ItemStack>{ItemStack(name)};
      };
    }
    // Has to come before the registration, which moves `d` and its name away.
    registered_trapdoors.insert(d.name);
    api.items().register_node(std::move(d));
  }
}

} // namespace vk
