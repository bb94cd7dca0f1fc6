/*
 * Gives the console reading and writing access to the world's nodes, metadata, timers and light.
 * The writing verbs share one sequence: the position must lie inside the world, the other
 * arguments are checked, require_loaded brings the block in, and only then is the world changed.
 * The plain reads skip the bounds check and report what the world gives for the position, such as
 * "ignore" or null where nothing is loaded. Land that was never generated has to be emerged before
 * it can be written, and both emerge and find cap the size of their box.
 */
#include "engine/verbs/map_commands.h"

#include "engine/server/engine.h"

namespace vk {

namespace {

// Land is generated a chunk at a time, so a box costs what its chunks cost,
// however few of their blocks it holds. This many chunks are generated (or
// their 4,000 blocks read) within a second or two.
constexpr int kMaxEmergeChunks = 32;

// The cells from a to b, in either order.
int64_t span(int a, int b) { return int64_t(std::abs(int64_t(a) - b)) + 1; }

// The text in what names the argument in the error, so that a verb with two corners tells which of
// them is outside.
Pos world_pos(const CommandArgs& a, size_t i, const char* what) {
  Pos p = a.pos(i, what);
  if (!inside_world(p)) throw CommandError(std::string(what) + " lies outside the world");
  return p;
}

Json pos_json(const Pos& p) { return Json::array({p.x, p.y, p.z}); }

// The node a setnode or swapnode line asks for; unknown names are refused.
Node node_arg(Engine& e, const CommandArgs& a) {
  // The node takes the definition's own name, so an alias typed here is resolved before it reaches
  // the map. "ignore" is refused although it may be defined, because it is what reading an
  // unloaded position answers.
  const std::string& name = a.word(1, "NAME");
  const ItemDef* def = e.items.find(name);
  if (!def || !def->is_node() || def->name == "ignore") throw CommandError("unknown node \"" + name + "\"");
  Node n{def->name, 0, 0};
  if (a.has(2)) {
    int64_t p2 = a.integer(2, "PARAM2");
    // Checked before the cast to eight bits, where 256 would wrap to 0.
    if (p2 < 0 || p2 > 255) throw CommandError("PARAM2 must lie between 0 and 255");
    n.param2 = uint8_t(p2);
  }
  return n;
}

// Loads a block that exists but is not in memory, and throws when that fails. Nothing is generated
// here: a write to a far position should not start the costly work that emerge limits.
void require_loaded(Engine& e, const Pos& p) {
  if (!e.world.load_block(node_to_block(p))) throw CommandError("the block at " + pos_to_string(p) + " is not generated; emerge it first");
}

} // namespace

void register_map_commands(Engine& e) {
  // The lambdas that capture w refer to the engine's World itself, not to this local name, so they
  // stay usable after the function returns for as long as the engine lives.
  World& w = e.world;
  e.console.add("emerge", "X,Y,Z X,Y,Z", "loads or generates the map blocks of the box; answers their count", [&w](const CommandArgs& a) {
    Pos p1 = world_pos(a, 0, "first corner"), p2 = world_pos(a, 1, "second corner");
    // Both corners are turned into chunks, and the chunks touched along each axis are multiplied.
    // With chunks of 80 nodes starting at -32, x from 0 to 100 touches -32..47 and 48..127: two
    // chunks. The two nodes 47 and 48 alone cost just as much.
    Pos c1 = chunk_of_block(node_to_block(p1)), c2 = chunk_of_block(node_to_block(p2));
    if (span(c1.x, c2.x) * span(c1.y, c2.y) * span(c1.z, c2.z) > kMaxEmergeChunks)
      throw CommandError("the box reaches into more than 32 generation chunks (cubes of 80 nodes from "
                         "-32,-32,-32); emerge it in parts");
    return Json{{"blocks", w.emerge_area(p1, p2)}};
  });
  e.console.add("node", "X,Y,Z", "the node at the position: name, param1, param2 and liquid level (\"ignore\" when unloaded)", [&w](const CommandArgs& a) {
    Pos p = a.pos(0, "position");
    Node n = w.get_node(p);
    return Json{{"name", n.name}, {"param1", n.param1}, {"param2", n.param2}, {"liquid_level", w.liquid_level(p)}};
  });
  e.console.add("setnode", "X,Y,Z NAME [PARAM2]", "sets the node as the game's set node does (its construct runs)", [&e, &w](const CommandArgs& a) {
    Pos p = world_pos(a, 0, "position");
    // The name and PARAM2 are checked before the block is loaded, so a typo loads nothing.
    Node n = node_arg(e, a);
    require_loaded(e, p);
    if (!w.set_node(p, n)) throw CommandError("the node could not be set");
    return Json::object();
  });
  e.console.add("swapnode", "X,Y,Z NAME [PARAM2]", "swaps the node (metadata kept, nothing runs)", [&e, &w](const CommandArgs& a) {
    Pos p = world_pos(a, 0, "position");
    Node n = node_arg(e, a);
    require_loaded(e, p);
    // Differs from setnode in the world call alone; the checks before it are the same and in the
    // same order.
    if (!w.swap_node(p, n)) throw CommandError("the node could not be swapped");
    return Json::object();
  });
  e.console.add("meta", "X,Y,Z", "the node's metadata texts and inventory lists", [&w](const CommandArgs& a) {
    Json fields = Json::object(), inventory = Json::object();
    // A node without metadata is no error: both objects in the answer stay empty.
    if (const NodeMeta* m = w.find_meta(a.pos(0, "position"))) {
      for (const auto& [k, v] : m->fields()) fields[k] = v;
      for (const auto& [name, list] : m->inventory().lists()) {
        Json items = Json::array();
        for (const auto& s : list.stacks()) items.push_back(s.to_string());
        inventory[name] = items;
      }
    }
    return Json{{"fields", fields}, {"inventory", inventory}};
  });
  e.console.add("setmeta", "X,Y,Z KEY VALUE", "sets a metadata text of the node", [&e, &w](const CommandArgs& a) {
    Pos p = world_pos(a, 0, "position");
    const std::string& key = a.word(1, "KEY");
    require_loaded(e, p);
    // Asked for after require_loaded, since the metadata belongs to a block in memory; null is
    // still handled rather than assumed away.
    NodeMeta* m = w.meta_for_write(p);
    if (!m) throw CommandError("the block is not loaded");
    m->set_string(key, a.rest(2));
    return Json::object();
  });
  e.console.add("timer", "X,Y,Z [SECONDS]", "reads or starts (SECONDS) the node timer; answers running, timeout and elapsed", [&e, &w](const CommandArgs& a) {
    Pos p = world_pos(a, 0, "position");
    if (a.has(1)) {
      double s = a.number(1, "SECONDS");
      // Written as a negated comparison so that NaN, which compares false with everything, is
      // refused along with zero and negatives. Values above 1e9, infinity included, are refused as
      // well.
      if (!(s > 0) || s > 1e9) throw CommandError("SECONDS must be above 0");
      require_loaded(e, p);
      w.start_timer(p, s);
    }
    // Read back after a start, so the answer shows the timer just set. Without a timer both times
    // are 0, and running tells that apart from a timer that has just begun.
    auto t = w.get_timer(p);
    return Json{{"running", t.has_value()}, {"timeout", t ? t->timeout : 0.0}, {"elapsed", t ? t->elapsed : 0.0}};
  });
  e.console.add("light", "X,Y,Z [TIMEOFDAY]", "the light at the position, now or at TIMEOFDAY (null when unloaded)", [&w](const CommandArgs& a) {
    Pos p = a.pos(0, "position");
    // Left empty, it asks for the light at the current time; 0 is a time of day of its own and
    // cannot stand for "now".
    std::optional<double> tod;
    if (a.has(1)) {
      tod = a.number(1, "TIMEOFDAY");
      if (*tod < 0 || *tod > 1) throw CommandError("TIMEOFDAY must lie between 0 and 1");
    }
    auto l = w.get_light(p, tod);
    return Json{{"light", l ? Json(*l) : Json(nullptr)}};
  });
  e.console.add("find", "X,Y,Z X,Y,Z NAME...", "the positions of the nodes of those names or groups in the box", [&w](const CommandArgs& a) {
    Pos p1 = a.pos(0, "first corner"), p2 = a.pos(1, "second corner");
    std::vector<std::string> names;
    for (size_t i = 2; i < a.count(); ++i) names.push_back(a.word(i, "NAME"));
    if (names.empty()) throw CommandError("give at least one NAME");
    // The corners may come in either order, so the lower and upper bound of each axis are sorted
    // out before the volume is measured. The limit is applied before the search starts.
    if (VoxelArea({std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z)},
                  {std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z)})
            .volume() > kMaxFindVolume)
      throw CommandError("the box is too large");
    FoundNodes found = w.find_nodes_in_area(p1, p2, names);
    Json positions = Json::array();
    for (const Pos& p : found.positions) positions.push_back(pos_json(p));
    return Json{{"positions", positions}, {"counts", found.counts}};
  });
}

} // namespace vk
