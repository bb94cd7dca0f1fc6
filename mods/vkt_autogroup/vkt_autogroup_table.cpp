#include "mods/vkt_autogroup/vkt_autogroup_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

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

// The groups the pass reads, by index: the tool kinds, then the mini kinds,
// then these three.
constexpr size_t kNotSolid = kToolKinds.size() + kMiniKinds.size();
constexpr size_t kNotOpaque = kNotSolid + 1;
constexpr size_t kWool = kNotSolid + 2;
constexpr size_t kReadCount = kNotSolid + 3;
constexpr size_t mini_index(size_t mini) { return kToolKinds.size() + mini; }

// Each read group's rating in a node's groups; null where the node lacks it.
using ReadRatings = std::array<const int*, kReadCount>;

// The group names the pass reads and writes, made once rather than per node.
struct GroupNames {
  std::array<std::string, kReadCount> read;
  std::array<size_t, kReadCount> read_sorted; // indices of `read` in the groups' own order
  std::string solid = "solid", opaque = "opaque", hardness = "_vkt_hardness";
  GroupNames() {
    for (size_t i = 0; i < kToolKinds.size(); ++i) read[i] = kToolKinds[i];
    for (size_t i = 0; i < kMiniKinds.size(); ++i) read[mini_index(i)] = kMiniKinds[i].name;
    read[kNotSolid] = "not_solid";
    read[kNotOpaque] = "not_opaque";
    read[kWool] = "wool";
    for (size_t i = 0; i < kReadCount; ++i) read_sorted[i] = i;
    std::sort(read_sorted.begin(), read_sorted.end(),
              [this](size_t a, size_t b) { return Groups::key_compare()(read[a], read[b]); });
  }

  // One walk over the sorted groups alongside the sorted read names, in place
  // of one lookup per name.
  ReadRatings find_read(const Groups& groups) const {
    ReadRatings found{};
    size_t r = 0;
    for (auto it = groups.begin(); it != groups.end() && r < kReadCount;) {
      const std::string& want = read[read_sorted[r]];
      const int order = it->first.compare(want);
      if (order < 0) {
        ++it;
        continue;
      }
      if (order == 0) found[read_sorted[r]] = &(it++)->second;
      ++r;
    }
    return found;
  }
};

int rating_or_zero(const int* rating) { return rating ? *rating : 0; }

bool box_is_regular(const NodeBox& box) { return box.type.empty() || box.type == "regular"; }

bool mini_kind_applies(size_t mini, const ReadRatings& found, const ItemDef& node) {
  const std::string_view kind = kMiniKinds[mini].name;
  const bool has_kind = found[mini_index(mini)] != nullptr;
  if (kind == "handy") return true;
  if (kind == "shearsy_wool") return has_kind && found[kWool] != nullptr;
  if (kind == "swordy_cobweb") return has_kind && node.name == "vkt_core:cobweb";
  return has_kind;
}

// The groups are changed in place: the ones the pass adds ("solid",
// "opaque", the dig-time groups) are none of the ones it reads.
class Pass {
public:
  explicit Pass(VktAutogroup& table) {
    for (const auto& name : dig_time_group_names())
      times_.push_back({&name, &table.digtimes[name], &table.creativetimes[name]});
  }

  void visit(ItemDef& node) {
    Groups& groups = node.groups;
    // Pointers into the map stay valid as the pass adds groups.
    const ReadRatings found = names_.find_read(groups);
    if (node.walkable && box_is_regular(node.collision_box) && box_is_regular(node.node_box) &&
        rating_or_zero(found[kNotSolid]) == 0)
      groups[names_.solid] = 1;
    if (node.paramtype != ParamType::light && !node.sunlight_propagates && rating_or_zero(found[kNotOpaque]) == 0)
      groups[names_.opaque] = 1;
    const double hardness = node.field<double>(names_.hardness, 0);
    if (hardness == kNoDigGroups) return;
    for (size_t k = 0; k < kToolKinds.size(); ++k) {
      if (!found[k]) continue;
      const int expected = *found[k];
      for (size_t i = 0; i < kMaterials.size(); ++i)
        add_time(groups, k * kMaterials.size() + i, dig_time(hardness, int(i) + 1, expected, kMaterials[i].divisor));
    }
    for (size_t m = 0; m < kMiniKinds.size(); ++m) {
      if (!mini_kind_applies(m, found, node)) continue;
      add_time(groups, kToolKinds.size() * kMaterials.size() + m,
               dig_time(hardness, rating_or_zero(found[mini_index(m)]), 1, kMiniKinds[m].divisor));
    }
  }

private:
  struct Times {
    const std::string* group;
    std::vector<double>* dig;
    std::vector<double>* creative;
  };

  // `index` counts in the order of dig_time_group_names().
  void add_time(Groups& groups, size_t index, double time) {
    Times& t = times_[index];
    t.dig->push_back(time);
    t.creative->push_back(0);
    groups[*t.group] = int(t.dig->size());
  }

  const GroupNames names_;
  std::vector<Times> times_;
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
  cap.times = RatingTimes::in_rating_order(times);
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
  Pass pass(table); // makes every dig-time group's entry, nodes or not
  // "unknown" is the engine's stand-in for unregistered content, not a node of the game.
  for (const ItemDef* def : items.all())
    if (def->is_node() && def->diggable && def->name != "ignore" && def->name != "unknown")
      pass.visit(*items.find_mutable(def->name));
}

} // namespace vk
