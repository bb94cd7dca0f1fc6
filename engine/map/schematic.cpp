/*
 * Reads schematics from text, writes them back and places them into a voxel buffer in one of four
 * rotations. Parsing checks sizes, palette and cells first, and placing leans on that: it looks up
 * palette entries by a cell's index without a check of its own. Placing first turns the palette
 * names into content numbers, then goes layer by layer from the bottom, turning each cell's
 * position and param2. Chances are drawn from the caller's generator during that walk, so its
 * order decides which cell gets which draw.
 */
#include "engine/map/schematic.h"

#include "engine/content/registry.h"
#include "engine/core/files.h"
#include "engine/core/rotation.h"
#include "engine/core/serialize.h"

namespace vk {

namespace {

// Takes 1 to 256 bytes without control characters, spaces or double quotes. The cast matters for
// bytes from 0x80 up, which a signed char holds as negative numbers that would count as below
// 0x20.
bool valid_node_name(const std::string& n) {
  if (n.empty() || n.size() > 256) return false;
  for (char c : n)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '"') return false;
  return true;
}

// Facing (all 24 rotations) and horizontal wall mounting (2..5) after quarter
// turns clockwise seen from above.
uint8_t rotate_param2(uint8_t p2, ParamType2 type, int turns) {
  if (turns == 0) return p2;
  if (type == ParamType2::facedir || type == ParamType2::fourdir) {
    // The high bits above the 24 facings are kept as they were.
    return uint8_t((p2 & ~31) | turn_facedir_about_y(p2 & 31, turns));
  }
  if (type == ParamType2::wallmounted) {
    // Horizontal wall mountings in the order one quarter turn moves them: +z, +x, -z, -x.
    static const uint8_t ring[4] = {4, 2, 5, 3};
    int at = -1;
    for (int i = 0; i < 4; ++i)
      if (ring[i] == p2) at = i;
    // Values outside the ring, such as 0 and 1, stay as they are under a turn about the vertical
    // axis.
    if (at < 0) return p2;
    // The mask wraps past the end: 3 stands at place 3, so one turn gives place 4 & 3 = 0, which
    // is 4.
    return ring[(at + turns) & 3];
  }
  return p2;
}

} // namespace

// The first fault found ends the parse with its reason in `error`, if given; a half-filled
// schematic is never returned.
std::optional<Schematic> parse_schematic(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Schematic> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string perr;
  auto j = deserialize_table(text, &perr);
  if (!j || !j->is_object()) return fail("not a schematic: " + (j ? std::string("not an object") : perr));
  Schematic s;
  const Json* size = j->contains("size") ? &(*j)["size"] : nullptr;
  if (!size || !size->is_array() || size->size() != 3) return fail("size must be [X, Y, Z]");
  int32_t* dims[3] = {&s.size.x, &s.size.y, &s.size.z};
  for (int i = 0; i < 3; ++i) {
    if (!(*size)[i].is_number_integer()) return fail("size must hold whole numbers");
    int64_t v = (*size)[i].get<int64_t>();
    if (v < 1 || v > kMaxSchematicSide) return fail("each side must lie between 1 and 256");
    *dims[i] = int32_t(v);
  }
  const Json* palette = j->contains("palette") ? &(*j)["palette"] : nullptr;
  // At most 65535 names keeps the highest index at 65534, which fits the 16 bits of a cell's
  // palette index.
  if (!palette || !palette->is_array() || palette->empty() || palette->size() > 65535)
    return fail("palette must list node names");
  for (const auto& n : *palette) {
    if (!n.is_string() || !valid_node_name(n.get<std::string>())) return fail("bad node name in palette");
    s.palette.push_back(n.get<std::string>());
  }
  const Json* cells = j->contains("cells") ? &(*j)["cells"] : nullptr;
  // Widened before multiplying. The count must match the cells present before room is reserved, so
  // a large size with few cells reserves nothing.
  size_t volume = size_t(s.size.x) * size_t(s.size.y) * size_t(s.size.z);
  if (!cells || !cells->is_array() || cells->size() != volume) return fail("cells must hold X*Y*Z entries");
  s.cells.reserve(volume);
  for (const auto& c : *cells) {
    SchematicCell cell;
    auto in_range = [](const Json& v, int64_t lo, int64_t hi) {
      return v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    };
    // A bare index leaves chance, param2 and force at the defaults of SchematicCell.
    if (c.is_number_integer()) {
      if (!in_range(c, 0, int64_t(s.palette.size()) - 1)) return fail("palette index out of range");
      cell.palette_index = uint16_t(c.get<int64_t>());
    } else if (c.is_array() && c.size() == 4) {
      if (!in_range(c[0], 0, int64_t(s.palette.size()) - 1)) return fail("palette index out of range");
      if (!in_range(c[1], 0, 255) || !in_range(c[2], 0, 255) || !in_range(c[3], 0, 1))
        return fail("cell needs [index, prob 0..255, param2 0..255, force 0..1]");
      cell.palette_index = uint16_t(c[0].get<int64_t>());
      cell.prob = uint8_t(c[1].get<int64_t>());
      cell.param2 = uint8_t(c[2].get<int64_t>());
      cell.force = c[3].get<int64_t>() == 1;
    } else {
      return fail("a cell is an index or [index, prob, param2, force]");
    }
    s.cells.push_back(cell);
  }
  // Optional: left out, the list stays empty and placing keeps every layer.
  if (j->contains("yslice_prob")) {
    const Json& y = (*j)["yslice_prob"];
    if (!y.is_array() || y.size() != size_t(s.size.y)) return fail("yslice_prob needs one entry per layer");
    for (const auto& p : y) {
      if (!p.is_number_integer() || p.get<int64_t>() < 0 || p.get<int64_t>() > 255)
        return fail("yslice_prob entries lie between 0 and 255");
      s.yslice_prob.push_back(uint8_t(p.get<int64_t>()));
    }
  }
  return s;
}

std::string serialize_schematic(const Schematic& s) {
  Json cells = Json::array();
  for (const auto& c : s.cells) {
    // A cell with chance 255, param2 0 and no force is written as its index alone; one differing
    // in any of these needs all four entries.
    if (c.prob == 255 && c.param2 == 0 && !c.force) cells.push_back(c.palette_index);
    else cells.push_back(Json::array({c.palette_index, c.prob, c.param2, c.force ? 1 : 0}));
  }
  Json j = {{"size", {s.size.x, s.size.y, s.size.z}}, {"palette", s.palette}, {"cells", cells}};
  if (!s.yslice_prob.empty()) j["yslice_prob"] = s.yslice_prob;
  return serialize_table(j);
}

std::optional<Schematic> load_schematic_file(const std::string& path, std::string* error) {
  auto text = read_file(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::string why;
  auto s = parse_schematic(*text, &why);
  if (!s && error) *error = path + ": " + why;
  return s;
}

// Answers quarter turns, not degrees. Only "random" draws from `rng`, so a fixed angle leaves its
// sequence where it was.
std::optional<int> parse_rotation(const std::string& text, PcgRandom& rng) {
  if (text == "0") return 0;
  if (text == "90") return 1;
  if (text == "180") return 2;
  if (text == "270") return 3;
  if (text == "random") return rng.range(0, 3);
  return std::nullopt;
}

// An odd number of turns swaps x and z: 3 by 5 by 7 becomes 7 by 5 by 3. Height stays.
Pos rotated_size(const Schematic& s, int turns) {
  return (turns & 1) ? Pos{s.size.z, s.size.y, s.size.x} : s.size;
}

// Answers false when a cell fell outside the buffer's area; the cells inside are placed all the
// same.
bool place_schematic(VoxelBuffer& buffer, const Schematic& s, const Pos& corner, int turns, bool force_placement,
                     const ItemRegistry& items, PcgRandom& rng) {
  // Brings any count into 0..3: 5 becomes 1 and -1 becomes 3.
  turns &= 3;
  std::vector<content_t> ids;
  std::vector<ParamType2> p2types;
  for (const auto& name : s.palette) {
    const ItemDef* def = items.find(name);
    bool is_node = def && def->type == ItemType::node && name != "ignore";
    // Names that are not registered nodes become CONTENT_IGNORE, which the loop below skips: such
    // cells leave the buffer as it was and do not make the placing incomplete.
    ids.push_back(is_node ? items.content_id(name) : CONTENT_IGNORE);
    p2types.push_back(is_node ? def->paramtype2 : ParamType2::none);
  }
  bool complete = true;
  // A layer left out by its chance shortens the schematic: the layers above
  // it come down, so a column grows shorter rather than broken.
  int placed_y = -1;
  for (int y = 0; y < s.size.y; ++y) {
    // A layer at 0 is always left out, since no draw lies below 0; one at 255 stays without a
    // draw; 51 keeps it about one time in five.
    if (!s.yslice_prob.empty() && s.yslice_prob[size_t(y)] < 255 &&
        rng.range(0, 254) >= s.yslice_prob[size_t(y)])
      continue;
    ++placed_y;
    for (int z = 0; z < s.size.z; ++z)
      for (int x = 0; x < s.size.x; ++x) {
        const SchematicCell& c = s.cell(x, y, z);
        // Chance 0 leaves the buffer's node alone, even with force set, and such a cell may lie
        // outside the area without making the placing incomplete.
        if (c.prob == 0) continue;
        // Quarter turns clockwise seen from above: (x, z) -> (z, sx-1-x).
        int rx = x, rz = z;
        // The sides swap with each turn, so `sx` is taken anew. With x 3 and z 5 wide, (0, 0) goes
        // to (0, 2), then to (2, 4), the opposite corner.
        for (int t = 0; t < turns; ++t) {
          int sx = (t & 1) ? s.size.z : s.size.x;
          int nx = rz, nz = sx - 1 - rx;
          rx = nx;
          rz = nz;
        }
        Pos p{corner.x + rx, corner.y + placed_y, corner.z + rz};
        if (!buffer.area.contains(p)) {
          complete = false;
          continue;
        }
        content_t id = ids[c.palette_index];
        if (id == CONTENT_IGNORE) continue;
        size_t i = buffer.area.index(p);
        content_t there = buffer.content[i];
        // Without force from the call or the cell, only air and CONTENT_IGNORE give way.
        if (!force_placement && !c.force && there != CONTENT_AIR && there != CONTENT_IGNORE) continue;
        // Drawn last, so cells passed over above use up no random number; moving this test would
        // change what a given seed builds.
        if (c.prob < 255 && rng.range(0, 254) >= c.prob) continue;
        buffer.content[i] = id;
        buffer.param2[i] = rotate_param2(c.param2, p2types[c.palette_index], turns);
      }
  }
  return complete;
}

} // namespace vk
