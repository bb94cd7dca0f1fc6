/*
 * Registers panes in two forms, flat and connected, and swaps a placed pane between them as its
 * surroundings change. Place and dig events go through update_around and a block load rule calls
 * update_pane directly. update_pane counts the joining horizontal neighbours, picks form and
 * facing, and writes the node only if something differs. What joins what is cached per pane
 * definition in kinds_, which is emptied whenever the item registry's revision moves.
 */
#include "mods/xpanes/xpanes.h"

#include <memory>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/map_block.h"
#include "engine/map/node_rules.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

constexpr int kPaneCount = 16, kAliasCount = 15;
// Half the thickness of a sheet, so panes are 1/16 of a node thick.
constexpr double t = 1.0 / 32;
// Direction d in 0..3: +z, +x, -z, -x.
const Pos kDirs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
const char* const kFlat = "_flat";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

NodeBox connected_pane_box() {
  NodeBox b;
  b.type = "connected";
  b.fixed = {{-t, -0.5, -t, t, 0.5, t}};
  b.connected["connect_front"] = {{-t, -0.5, -0.5, t, 0.5, -t}};
  b.connected["connect_left"] = {{-0.5, -0.5, -t, -t, 0.5, t}};
  b.connected["connect_back"] = {{-t, -0.5, t, t, 0.5, 0.5}};
  b.connected["connect_right"] = {{t, -0.5, -t, 0.5, 0.5, t}};
  return b;
}

// An entry starting with "group:" matches a node whose rating in that group is above zero; any
// other entry must equal the node's full name.
bool matches_list(const ItemDef& def, const std::vector<std::string>& list) {
  for (const auto& entry : list) {
    if (entry.rfind("group:", 0) == 0 ? def.group(entry.substr(6)) > 0 : def.name == entry) return true;
  }
  return false;
}

struct PaneRow {
  const char* name;
  const char* description;
  std::array<std::string, 3> textures;
  const char* image;
  Groups groups;
  bool metal;
  const char* material;
};

const PaneRow kPanes[] = {
    {"pane", "Glass Pane", {"default_glass.png", "xpanes_pane_half.png", "xpanes_edge.png"}, "default_glass.png",
     {{"snappy", 2}, {"cracky", 3}, {"oddly_breakable_by_hand", 3}}, false, "default:glass"},
    {"obsidian_pane", "Obsidian Glass Pane",
     {"default_obsidian_glass.png", "xpanes_pane_half.png", "xpanes_edge_obsidian.png"},
     "default_obsidian_glass.png", {{"snappy", 2}, {"cracky", 3}}, false, "default:obsidian_glass"},
    {"bar", "Steel Bars", {"xpanes_bar.png", "xpanes_bar.png", "xpanes_bar_top.png"}, "xpanes_bar.png",
     {{"cracky", 2}}, true, "default:steel_ingot"},
};

} // namespace

void XpanesTable::register_pane(const std::string& name, const PaneDef& def) {
  const std::string connected = "xpanes:" + name, flat = connected + kFlat;
  // For "bar" these are "xpanes:bar_1" to "xpanes:bar_15", all leading to "xpanes:bar_flat".
  for (int i = 1; i <= kAliasCount; ++i) api.items().register_alias(connected + "_" + std::to_string(i), flat);

  for (bool is_flat : {true, false}) {
    ItemDef d;
    d.name = is_flat ? flat : connected;
    d.type = ItemType::node;
    d.description = def.description;
    d.drawtype = DrawType::nodebox;
    d.paramtype = ParamType::light;
    d.sunlight_propagates = true;
    d.is_ground_content = false;
    d.groups = def.groups;
    // Both forms carry this group, so a pane still joins its neighbours after changing shape, and
    // the load rule finds either form.
    d.groups["pane"] = 1;
    // The connected form drops the flat one too, so digging gives back the item that the recipe
    // makes.
    d.drop = DropSpec::of(flat);
    d.sound = def.sounds;
    d.use_texture_alpha = def.use_texture_alpha ? "blend" : "clip";
    d.tiles = {def.textures[2], def.textures[2], def.textures[0], def.textures[0], def.textures[0], def.textures[0]};
    if (is_flat) {
      d.inventory_image = def.inventory_image;
      d.wield_image = def.wield_image;
      d.paramtype2 = ParamType2::facedir;
      d.node_box.type = d.selection_box.type = "fixed";
      // At facing 0 the sheet spans x and is thin in z; the facing computed in update_pane relies
      // on this.
      d.node_box.fixed = d.selection_box.fixed = {{-0.5, -0.5, -t, 0.5, 0.5, t}};
      d.connect_sides = {"left", "right"};
    } else {
      d.groups["not_in_creative_inventory"] = 1;
      d.node_box = connected_pane_box();
      d.connects_to = {"group:pane", "group:stone", "group:glass", "group:wood", "group:tree"};
    }
    api.items().register_node(std::move(d));
  }
  api.crafts().add(CraftRecipe::shaped(flat + " " + std::to_string(kPaneCount), def.recipe));
}

XpanesTable::Kind& XpanesTable::kind_of(const ItemDef& pane) {
  // The cache is keyed by definition address and stores content numbers, neither of which can be
  // relied on after a registry change. Clearing it also ends any Kind reference obtained earlier.
  if (kinds_revision_ != api.items().revision()) {
    kinds_.clear();
    kinds_revision_ = api.items().revision();
  }
  auto [it, added] = kinds_.try_emplace(&pane);
  if (added) {
    const std::string& n = pane.name;
    // The 5 is the length of "_flat": "xpanes:bar_flat" becomes "xpanes:bar", and a connected
    // pane's name is already the base.
    it->second.base = ends_with(n, kFlat) ? n.substr(0, n.size() - 5) : n;
    it->second.connected = api.items().find(it->second.base);
  }
  return it->second;
}

bool XpanesTable::joins(Kind& kind, const ItemDef& neighbour, uint16_t content) {
  // The list grows on demand: content 300 makes it 301 entries long, with the new ones at -1,
  // meaning unknown.
  if (content >= kind.joins.size()) kind.joins.resize(size_t(content) + 1, -1);
  int8_t& known = kind.joins[content];
  // Panes join whatever their kind; other nodes join only if the connected form lists them in
  // connects_to. The answer is stored as 0 or 1, so later lookups skip the group and name tests.
  if (known < 0)
    known = neighbour.group("pane") > 0 || (kind.connected && matches_list(neighbour, kind.connected->connects_to));
  return known == 1;
}

void XpanesTable::update_pane(Pos p) {
  World& world = api.world();
  const ItemDef& def = world.def_at(p);
  if (def.group("pane") <= 0) return;
  const Node node = world.get_node(p);
  Kind& kind = kind_of(def);

  int count = 0;
  uint8_t last = node.param2;
  bool seen[4] = {};
  for (uint8_t d = 0; d < 4; ++d) {
    const Pos q = p + kDirs[d];
    const content_t c = world.get_content(q);
    if (joins(kind, api.items().node_def(c), c)) {
      ++count;
      last = d;
      seen[d] = true;
    }
  }
  // With exactly two neighbours, equal values for +z and -z mean the two face each other: either
  // both are seen, or neither is and the pair is +x and -x. A corner such as +z and +x gives
  // unequal values and needs the connected form.
  const bool line = count == 2 && (seen[0] == seen[2]);
  const bool flat = count < 2 || line;
  // A flat pane turns to run toward its last joined neighbour. A pair on the x axis ends with d =
  // 3, giving (3 + 1) % 4 = 0, the sheet along x; a pair on the z axis ends with d = 2, giving 3,
  // a quarter turn. A pane standing alone keeps its facing, and a connected one uses 0.
  const uint8_t facing = count == 0 ? node.param2 : flat ? uint8_t((last + 1) % 4) : 0;
  const bool is_flat = ends_with(node.name, kFlat);
  // Leaving an already correct pane alone avoids needless map writes, as most updates may change
  // nothing.
  if (flat == is_flat && facing == node.param2) return;
  world.set_node(p, Node{flat ? kind.base + kFlat : kind.base, node.param1, facing});
}

// One ring of neighbours is enough, because a reshaped pane stays in the "pane" group and so
// alters no other pane's result.
void XpanesTable::update_around(Pos p, bool self) {
  if (self) update_pane(p);
  for (const Pos& d : kDirs) update_pane(p + d);
}

void load_xpanes(Api& api) {
  auto& panes = api.modules().set_table("xpanes", std::make_shared<XpanesTable>(api));
  for (const PaneRow& r : kPanes) {
    const std::string m = r.material;
    panes.register_pane(r.name, PaneDef{.description = r.description,
                                        .textures = r.textures,
                                        .inventory_image = r.image,
                                        .wield_image = r.image,
                                        .sounds = r.metal ? base_sounds::node_sound_metal_defaults()
                                                          : base_sounds::node_sound_glass_defaults(),
                                        .groups = r.groups,
                                        .recipe = {{m, m, m}, {m, m, m}}});
  }
  api.actions().register_on_placenode(
      [&panes](Pos p, const Node&, ObjectRef*, const Node&, const ItemStack&, const PointedThing&) {
        panes.update_around(p, true);
        return false;
      });
  // The dug position itself needs no update; only the panes beside it may have lost a neighbour.
  api.actions().register_on_dignode([&panes](Pos p, const Node&, ObjectRef*) { panes.update_around(p, false); });
  // A reshape reads only which neighbours are panes or joinable, never their
  // shape, so the order of reshapes does not matter: the rule visits every
  // pane of the block anyway and needs to reshape only neighbours outside it.
  api.world().register_lbm(LoadRule{.name = "xpanes:gen2",
                                    .nodenames = {"group:pane"},
                                    .action = [&panes](const Pos& p, const Node&) {
                                      panes.update_pane(p);
                                      for (const Pos& d : kDirs)
                                        if (node_to_block(p + d) != node_to_block(p)) panes.update_pane(p + d);
                                    }});
}

} // namespace vk
