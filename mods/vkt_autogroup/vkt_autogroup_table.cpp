#include "mods/vkt_autogroup/vkt_autogroup_table.h"

#include <array>
#include <cmath>

#include "engine/content/registry.h"

namespace vk {

namespace {

struct Material {
  const char* name;
  double divisor;
};
// In index order: a tool-kind rating names the lowest right material.
constexpr std::array<Material, 5> kMaterials{{
    {"wood", 2}, {"gold", 12}, {"stone", 4}, {"iron", 6}, {"diamond", 8}}};

constexpr std::array<const char*, 3> kToolKinds{"pickaxey", "axey", "shovely"};

struct MiniKind {
  const char* name;
  double divisor;
};
constexpr std::array<MiniKind, 5> kMiniKinds{{
    {"handy", 1}, {"shearsy", 15}, {"swordy", 1.5}, {"shearsy_wool", 5}, {"swordy_cobweb", 15}}};

constexpr double kNoDigGroups = -1;

std::string tool_group(const char* kind, const char* material) { return std::string(kind) + "_dig_" + material; }
std::string mini_group(const char* kind) { return std::string(kind) + "_dig"; }

bool has_group(const Groups& groups, const std::string& name) { return groups.count(name) != 0; }

bool box_is_regular(const NodeBox& box) { return box.type.empty() || box.type == "regular"; }

bool mini_kind_applies(const std::string& kind, const ItemDef& node) {
  if (kind == "handy") return true;
  if (kind == "shearsy_wool") return has_group(node.groups, kind) && has_group(node.groups, "wool");
  if (kind == "swordy_cobweb") return has_group(node.groups, kind) && node.name == "vkt_core:cobweb";
  return has_group(node.groups, kind);
}

class Pass {
public:
  explicit Pass(VktAutogroup& table) : table_(table) {}

  void visit(ItemDef& node) {
    Groups groups = node.groups;
    if (node.walkable && box_is_regular(node.collision_box) && box_is_regular(node.node_box) &&
        group_rating(groups, "not_solid") == 0)
      groups["solid"] = 1;
    if (node.paramtype != ParamType::light && !node.sunlight_propagates && group_rating(groups, "not_opaque") == 0)
      groups["opaque"] = 1;
    const double hardness = node.field<double>("_vkt_hardness", 0);
    if (hardness != kNoDigGroups) {
      for (const char* kind : kToolKinds) {
        if (!has_group(node.groups, kind)) continue;
        const int expected = node.group(kind);
        for (size_t i = 0; i < kMaterials.size(); ++i)
          add_time(groups, tool_group(kind, kMaterials[i].name),
                   dig_time(hardness, int(i) + 1, expected, kMaterials[i].divisor));
      }
      for (const MiniKind& mini : kMiniKinds) {
        if (!mini_kind_applies(mini.name, node)) continue;
        add_time(groups, mini_group(mini.name), dig_time(hardness, node.group(mini.name), 1, mini.divisor));
      }
    }
    node.groups = std::move(groups);
  }

private:
  void add_time(Groups& groups, const std::string& group, double time) {
    auto& times = table_.digtimes[group];
    times.push_back(time);
    table_.creativetimes[group].push_back(0);
    groups[group] = int(times.size());
  }

  VktAutogroup& table_;
};

} // namespace

const std::vector<std::string>& dig_time_group_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const char* kind : kToolKinds)
      for (const Material& m : kMaterials) out.push_back(tool_group(kind, m.name));
    for (const MiniKind& mini : kMiniKinds) out.push_back(mini_group(mini.name));
    return out;
  }();
  return names;
}

double dig_time(double hardness, int actual_rating, int expected_rating, double divisor) {
  const double factor = actual_rating >= expected_rating ? 1.5 : 5;
  const double time = hardness * factor / divisor;
  if (time <= 0.05) return 0;
  return std::ceil(time * 20) / 20;
}

ToolGroupCap dig_time_capability(const std::vector<double>& times, int uses) {
  ToolGroupCap cap;
  for (size_t i = 0; i < times.size(); ++i) cap.times.emplace_hint(cap.times.end(), int(i) + 1, times[i]);
  cap.uses = uses;
  cap.maxlevel = 0;
  return cap;
}

std::map<std::string, ToolGroupCap> dig_time_capabilities(const DigTimes& times, int uses) {
  std::map<std::string, ToolGroupCap> caps;
  for (const auto& [group, list] : times) caps.emplace(group, dig_time_capability(list, uses));
  return caps;
}

void assign_dig_groups(ItemRegistry& items, VktAutogroup& table) {
  for (const auto& name : dig_time_group_names()) {
    table.digtimes[name];
    table.creativetimes[name];
  }
  Pass pass(table);
  // "unknown" is the engine's stand-in for unregistered content, not a node of the game.
  for (const ItemDef* def : items.all())
    if (def->is_node() && def->diggable && def->name != "ignore" && def->name != "unknown")
      pass.visit(*items.find_mutable(def->name));
}

} // namespace vk
