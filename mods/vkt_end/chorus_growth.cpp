// The chorus flower's growth: upward with a chance that falls with the stem
// column below it, otherwise into one to four branches that age the tips.
#include <array>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_end/vkt_end_table.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
// -x, +x, -z, +z: the branch directions, drawn 1 to 4.
constexpr std::array<Pos, 4> kSides{Pos{-1, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{0, 0, 1}};

struct UpwardChance {
  int plain, branching; // percent; 0 for branching at height 4: the flower dies
};
// By the height of the stem column below the flower, 0 to 4.
constexpr std::array<UpwardChance, 5> kUpwardChance{
    UpwardChance{100, 100}, UpwardChance{100, 100}, UpwardChance{60, 50}, UpwardChance{40, 25},
    UpwardChance{20, 0}};

// Reads nodes for one growth step and notes when any cell was not loaded:
// such a step changes nothing and the rule tries again later.
class Reader {
public:
  explicit Reader(const World& world) : world_(world) {}
  std::string name(const Pos& p) {
    Node n = world_.get_node(p);
    if (n.name == "ignore") unloaded = true;
    return n.name;
  }
  bool unloaded = false;

private:
  const World& world_;
};

bool is_flower(const std::string& name) { return name == kChorusFlower || name == kChorusFlowerDead; }

} // namespace

std::vector<Pos> VktEnd::grow_chorus_plant_step(const Pos& pos, const Node& node) {
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  SharedRandom& random = api_.random();
  Reader read(world);

  const Pos above = pos + kUp;
  bool can_grow = read.name(above) == "air";
  for (const Pos& d : kSides) can_grow = read.name(above + d) == "air" && can_grow;
  if (read.unloaded) return {};

  std::vector<Pos> tips;
  int age = node.param2;
  if (can_grow) {
    int height = 0;
    bool branching = false;
    for (int depth = 1; depth <= 4; ++depth) {
      const Pos stem = pos - Pos{0, depth, 0};
      if (read.name(stem) != kChorusStem) break;
      height = depth;
      for (const Pos& d : kSides)
        if (!branching && read.name(stem + d) == kChorusStem) branching = true;
    }
    if (read.unloaded) return {};
    const int chance = branching ? kUpwardChance[height].branching : kUpwardChance[height].plain;
    if (chance > 0) {
      if (random.range(1, 100) <= chance) {
        tips.push_back(above);
      } else {
        ++age;
        const int tries = branching ? random.range(0, 3) : random.range(1, 4);
        for (int i = 0; i < tries; ++i) {
          const Pos branch = pos + kSides[random.range(1, 4) - 1];
          if (read.name(branch - kUp) != "air") continue;
          // Only air, what placing may replace, or the plant's own nodes give way to a branch.
          const std::string there = read.name(branch);
          if (there != "air" && !items.node_def(world.get_content(branch)).buildable_to &&
              items.group_rating(there, "chorus_plant") != 1)
            continue;
          tips.push_back(branch);
        }
        if (read.unloaded) return {};
      }
    }
  }

  std::vector<Pos> grown;
  for (const Pos& tip : tips) {
    if (is_flower(world.get_node(tip).name)) continue;
    if (age >= MAX_FLOWER_AGE) {
      world.set_node(tip, Node{kChorusFlowerDead});
    } else {
      world.set_node(tip, Node{kChorusFlower, 0, uint8_t(age)});
      grown.push_back(tip);
    }
  }
  world.set_node(pos, Node{tips.empty() ? kChorusFlowerDead : kChorusStem});
  return grown;
}

void VktEnd::grow_chorus_plant(const Pos& pos, std::optional<Node> node) {
  World& world = api_.world();
  Node start = node ? *node : world.get_node(pos);
  if (start.name != kChorusFlower) {
    start = Node{kChorusFlower};
    world.set_node(pos, start);
  }
  std::vector<Pos> flowers{pos};
  while (!flowers.empty()) {
    std::vector<Pos> next;
    for (const Pos& p : flowers) {
      const std::vector<Pos> grown = grow_chorus_plant_step(p, world.get_node(p));
      next.insert(next.end(), grown.begin(), grown.end());
    }
    flowers = std::move(next);
  }
}

} // namespace vk
