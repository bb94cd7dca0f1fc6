#include "engine/content/node_boxes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/rotation.h"

namespace vk {

// The boxes of a connected shape sorted by the side they stand for.
struct ConnectedParts {
  const std::vector<Box>* connect[6] = {};
  const std::vector<Box>* disconnected[6] = {};
  const std::vector<Box>* none_joined = nullptr;    // "disconnected"
  const std::vector<Box>* no_side_joined = nullptr; // "disconnected_sides"
  uint8_t sides_read = 0;                           // bit i: the neighbour on side i counts
  std::vector<const void*> entries;                 // the shape's entries sorted, in their order
};

PreparedParts& PreparedParts::operator=(const PreparedParts&) {
  delete parts_.exchange(nullptr, std::memory_order_acq_rel);
  return *this;
}

PreparedParts::~PreparedParts() { delete parts_.load(std::memory_order_acquire); }

const ConnectedParts* PreparedParts::keep(const ConnectedParts* parts) const {
  const ConnectedParts* first = nullptr;
  if (parts_.compare_exchange_strong(first, parts, std::memory_order_acq_rel)) return parts;
  delete parts;
  return first;
}

namespace {

constexpr Box kCell{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
// Level units in a node.
constexpr double kLevelsPerNode = 64;

// Where a rotation sends each axis of the node as drawn: the world axis and
// its sense, for the drawn x, y and z.
struct Turn {
  std::array<int, 3> axis;
  std::array<int, 3> sign;
  // Each edge of the turned box as the edge of the drawn box it comes from
  // and the factor (1 or -1) it is taken with: no branch on the turn.
  std::array<int, 6> from;
  std::array<double, 6> factor;
};

Pos cross(const Pos& a, const Pos& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The 24 facing rotations: the drawn top goes to the facing's axis, the
// drawn back (+z) to the facing's direction, the drawn right (+x) to the
// cross product of the two.
const std::array<Turn, 24>& facedir_turns() {
  static const std::array<Turn, 24> turns = [] {
    std::array<Turn, 24> t{};
    for (uint8_t f = 0; f < 24; ++f) {
      const Pos up = facedir_to_up(f), back = facedir_to_dir(f);
      const Pos drawn[3] = {cross(up, back), up, back};
      for (int i = 0; i < 3; ++i) {
        const Pos& d = drawn[i];
        const int a = d.x != 0 ? 0 : d.y != 0 ? 1 : 2, sign = d.x + d.y + d.z > 0 ? 1 : -1;
        t[f].axis[i] = a;
        t[f].sign[i] = sign;
        t[f].from[a] = sign > 0 ? i : i + 3;
        t[f].from[a + 3] = sign > 0 ? i + 3 : i;
        t[f].factor[a] = t[f].factor[a + 3] = sign;
      }
    }
    return t;
  }();
  return turns;
}

Box ordered(const Box& b) {
  return {std::min(b[0], b[3]), std::min(b[1], b[4]), std::min(b[2], b[5]),
          std::max(b[0], b[3]), std::max(b[1], b[4]), std::max(b[2], b[5])};
}

Box turned(const Box& given, const Turn& t) {
  const Box b = ordered(given);
  Box out;
  for (int k = 0; k < 6; ++k) out[k] = t.factor[k] * b[t.from[k]];
  return out;
}

// The facing rotation a node's second parameter gives, or nothing.
const Turn* turn_of(const ItemDef& def, uint8_t param2) {
  switch (def.paramtype2) {
  case ParamType2::facedir: return &facedir_turns()[param2 % 24];
  case ParamType2::colorfacedir: return &facedir_turns()[(param2 & 31) % 24];
  case ParamType2::fourdir:
  case ParamType2::colorfourdir: return &facedir_turns()[param2 & 3];
  default: return nullptr;
  }
}

void add_turned(const std::vector<Box>& boxes, const Turn* turn, std::vector<Box>& out) {
  for (const Box& b : boxes) out.push_back(turn ? turned(b, *turn) : ordered(b));
}

// A wall-mounted shape: the side box hangs on the -x wall as drawn; the
// facing rotation that takes -x to the support is the one used.
void add_wallmounted(const NodeBox& shape, const ItemDef& def, uint8_t param2, std::vector<Box>& out) {
  const uint8_t mounting = def.paramtype2 == ParamType2::wallmounted        ? param2
                           : def.paramtype2 == ParamType2::colorwallmounted ? param2 & 7
                                                                            : 1; // the floor
  const Pos support = wallmounted_to_dir(mounting);
  if (support.y > 0) return add_turned(shape.wall_top, nullptr, out);
  if (support.y < 0) return add_turned(shape.wall_bottom, nullptr, out);
  const uint8_t facing = support.x < 0 ? 0 : support.z > 0 ? 1 : support.x > 0 ? 2 : 3;
  add_turned(shape.wall_side, &facedir_turns()[facing], out);
}

int level_of(const ItemDef& def, uint8_t param2) {
  int level = def.paramtype2 == ParamType2::leveled ? param2 & 0x7F : 0;
  if (level == 0) level = def.leveled;
  return std::clamp(level, 0, std::max(0, def.leveled_max));
}

void add_leveled(const NodeBox& shape, const ItemDef& def, uint8_t param2, std::vector<Box>& out) {
  const double top = -0.5 + level_of(def, param2) / kLevelsPerNode;
  for (const Box& given : shape.fixed) {
    Box b = ordered(given);
    b[4] = std::max(b[1], top);
    out.push_back(b);
  }
}

// ---- connected shapes

// The six sides in the order their boxes are added.
enum Side { top, bottom, front, left, back, right, kSides };
static_assert(std::size(kCellSides) == kSides);
const std::string_view kSideName[kSides] = {"top", "bottom", "front", "left", "back", "right"};

bool horizontal(int side) { return side != top && side != bottom; }

// The side a name ends with, or kSides.
int side_named(std::string_view name) {
  for (int s = 0; s < kSides; ++s)
    if (name == kSideName[s]) return s;
  return kSides;
}

constexpr std::string_view kConnectKey[kSides] = {"connect_top",  "connect_bottom", "connect_front",
                                                  "connect_left", "connect_back",   "connect_right"};
constexpr std::string_view kDisconnectedKey[kSides] = {"disconnected_top",  "disconnected_bottom",
                                                       "disconnected_front", "disconnected_left",
                                                       "disconnected_back",  "disconnected_right"};
constexpr std::string_view kNoneJoinedKey = "disconnected", kNoSideJoinedKey = "disconnected_sides";
constexpr size_t kConnectPrefix = 8, kDisconnectedPrefix = 13; // "connect_", "disconnected_"

// The side whose name starts at `i` of `key`, told by its first letters (the
// caller checks the whole key); kSides for none.
int side_at(std::string_view key, size_t i) {
  if (key.size() <= i + 1) return kSides;
  switch (key[i]) {
  case 't': return top;
  case 'f': return front;
  case 'l': return left;
  case 'r': return right;
  case 'b': return key[i + 1] == 'o' ? bottom : back;
  default: return kSides;
  }
}

// The boxes of a connected shape sorted by what they stand for.
ConnectedParts sorted_parts(const NodeBox& shape) {
  ConnectedParts parts;
  parts.entries.reserve(shape.connected.size());
  for (const auto& entry : shape.connected) {
    parts.entries.push_back(&entry);
    const auto& [key, boxes] = entry;
    const std::string_view k = key;
    if (k.empty()) continue;
    if (k[0] == 'c') {
      const int s = side_at(k, kConnectPrefix);
      if (s < kSides && k == kConnectKey[s]) parts.connect[s] = &boxes;
    } else if (k == kNoneJoinedKey) {
      parts.none_joined = &boxes;
    } else if (k == kNoSideJoinedKey) {
      parts.no_side_joined = &boxes;
    } else if (k[0] == 'd') {
      const int s = side_at(k, kDisconnectedPrefix);
      if (s < kSides && k == kDisconnectedKey[s]) parts.disconnected[s] = &boxes;
    }
  }
  // A neighbour is looked at only where its answer changes the boxes.
  for (int s = 0; s < kSides; ++s)
    if (parts.connect[s] || parts.disconnected[s] || parts.none_joined || (parts.no_side_joined && horizontal(s)))
      parts.sides_read |= uint8_t(1u << s);
  return parts;
}

// Whether `parts` were sorted from the entries `shape` holds now. The parts
// point at the entries' boxes, so new boxes under a kept name count at once.
bool sorted_from(const ConnectedParts& parts, const NodeBox& shape) {
  if (parts.entries.size() != shape.connected.size()) return false;
  auto kept = parts.entries.begin();
  for (const auto& entry : shape.connected)
    if (*kept++ != &entry) return false;
  return true;
}

bool has_group(const ItemDef& def, std::string_view group) {
  for (const auto& [name, rating] : def.groups)
    if (name == group) return rating > 0;
  return false;
}

bool listed(const ItemDef& def, const std::vector<std::string>& list) {
  constexpr std::string_view kGroup = "group:";
  for (const std::string& entry : list) {
    const std::string_view e = entry;
    if (e.starts_with(kGroup) ? has_group(def, e.substr(kGroup.size())) : e == def.name) return true;
  }
  return false;
}

// What connected shapes found while a scope lives on this thread: which
// kept parts were checked against their shapes, and which neighbours'
// definitions their `connects_to` lists. Each is one slot of a small table
// found by hashing its key, so that a read costs one comparison; a scope
// starts a new epoch, and slots of earlier epochs count as empty.
struct ScopeMemo {
  struct Match {
    const std::vector<std::string>* list = nullptr;
    const ItemDef* neighbour = nullptr;
    uint64_t epoch = 0;
    bool listed = false;
  };
  struct Checked {
    const NodeBox* shape = nullptr;
    uint64_t epoch = 0;
  };
  static constexpr int kMatchBits = 6, kCheckedBits = 4;
  int scopes = 0;
  uint64_t epoch = 0;
  std::array<Match, size_t(1) << kMatchBits> matches;
  std::array<Checked, size_t(1) << kCheckedBits> checked;

  static size_t slot(uintptr_t key, int bits) { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits)); }

  bool sorted(const ConnectedParts& kept, const NodeBox& shape) {
    if (scopes == 0) return sorted_from(kept, shape);
    Checked& c = checked[slot(uintptr_t(&shape), kCheckedBits)];
    if (c.epoch == epoch && c.shape == &shape) return true;
    if (!sorted_from(kept, shape)) return false;
    c = {&shape, epoch};
    return true;
  }

  bool listed_in(const ItemDef& neighbour, const std::vector<std::string>& list) {
    if (scopes == 0) return listed(neighbour, list);
    Match& m = matches[slot(uintptr_t(&list) ^ (uintptr_t(&neighbour) >> 3), kMatchBits)];
    if (m.epoch != epoch || m.list != &list || m.neighbour != &neighbour)
      m = {&list, &neighbour, epoch, listed(neighbour, list)};
    return m.listed;
  }
};

thread_local ScopeMemo scope_memo;

// The parts of a connected shape, sorted on its first read and kept with it.
// Once its names change after that, they are sorted into `scratch` on every
// read (made only then: most reads find the kept ones).
const ConnectedParts& parts_of(const NodeBox& shape, std::optional<ConnectedParts>& scratch) {
  const ConnectedParts* kept = shape.prepared.get();
  if (!kept) kept = shape.prepared.keep(new ConnectedParts(sorted_parts(shape)));
  if (scope_memo.sorted(*kept, shape)) return *kept;
  return scratch.emplace(sorted_parts(shape));
}

// Whether the neighbour joins on its face towards `towards` (a world
// direction from it): its connect sides are named as drawn for facing 0.
bool joins_on(const PlacedNode& neighbour, const Pos& towards) {
  const std::vector<std::string>& sides = neighbour.def->connect_sides;
  if (sides.empty()) return true;
  Pos drawn = towards;
  if (const Turn* t = turn_of(*neighbour.def, neighbour.param2)) {
    const int world_axis = towards.x != 0 ? 0 : towards.y != 0 ? 1 : 2;
    const int world_sign = towards.x + towards.y + towards.z;
    for (int i = 0; i < 3; ++i)
      if (t->axis[i] == world_axis) {
        drawn = Pos{};
        (i == 0 ? drawn.x : i == 1 ? drawn.y : drawn.z) = world_sign * t->sign[i];
      }
  }
  int face = kSides;
  for (int s = 0; s < kSides; ++s)
    if (kCellSides[s] == drawn) face = s;
  for (const std::string& name : sides)
    if (side_named(name) == face) return true;
  return false;
}

void add_connected(const NodeReader& nodes, const Pos& p, const NodeBox& shape, const ItemDef& def,
                   std::vector<Box>& out) {
  add_turned(shape.fixed, nullptr, out);
  std::optional<ConnectedParts> scratch;
  const ConnectedParts& parts = parts_of(shape, scratch);
  PlacedNode beside[kSides];
  nodes.neighbours_of(p, parts.sides_read, beside);
  bool joined[kSides] = {};
  bool any = false, any_side = false;
  for (int s = 0; s < kSides; ++s) {
    if (!(parts.sides_read & (1u << s))) continue;
    const PlacedNode& n = beside[s];
    joined[s] = n.def && scope_memo.listed_in(*n.def, def.connects_to) && joins_on(n, kCellSides[s] * -1);
    any = any || joined[s];
    any_side = any_side || (joined[s] && horizontal(s));
  }
  for (int s = 0; s < kSides; ++s) {
    const std::vector<Box>* boxes = joined[s] ? parts.connect[s] : parts.disconnected[s];
    if (boxes) add_turned(*boxes, nullptr, out);
  }
  if (parts.none_joined && !any) add_turned(*parts.none_joined, nullptr, out);
  if (parts.no_side_joined && !any_side) add_turned(*parts.no_side_joined, nullptr, out);
}

// Shape kinds as views, so that a kind is told apart by its length first.
constexpr std::string_view kRegular = "regular", kFixed = "fixed", kWallmounted = "wallmounted",
                           kLeveled = "leveled", kConnected = "connected";

void add_shape(const NodeReader& nodes, const Pos& p, const NodeBox& shape, const PlacedNode& node,
               std::vector<Box>& out) {
  const ItemDef& def = *node.def;
  const std::string_view type = shape.type;
  if (type == kFixed) return add_turned(shape.fixed, turn_of(def, node.param2), out);
  if (type == kConnected) return add_connected(nodes, p, shape, def, out);
  if (type == kWallmounted) return add_wallmounted(shape, def, node.param2, out);
  if (type == kLeveled) return add_leveled(shape, def, node.param2, out);
  out.push_back(kCell);
}

} // namespace

UnchangedDefinitionsScope::UnchangedDefinitionsScope() {
  if (scope_memo.scopes++ == 0) ++scope_memo.epoch;
}

UnchangedDefinitionsScope::~UnchangedDefinitionsScope() { --scope_memo.scopes; }

void node_boxes(const NodeReader& nodes, const Pos& p, const PlacedNode& node, BoxUse use, std::vector<Box>& out) {
  if (!node.def) {
    if (use == BoxUse::collision) out.push_back(kCell);
    return;
  }
  const ItemDef& def = *node.def;
  if (use == BoxUse::collision && !def.walkable) return;
  const NodeBox& own = use == BoxUse::collision ? def.collision_box : def.selection_box;
  if (std::string_view(own.type) != kRegular) return add_shape(nodes, p, own, node, out);
  if (def.drawtype == DrawType::nodebox && std::string_view(def.node_box.type) != kRegular)
    return add_shape(nodes, p, def.node_box, node, out);
  out.push_back(kCell);
}

} // namespace vk
