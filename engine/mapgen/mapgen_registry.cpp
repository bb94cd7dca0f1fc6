/*
 * Collects biome, ore and decoration definitions by name, checks them on entry and later turns the
 * names into content numbers and biome ids. Registration refuses unusable entries with a warning,
 * corrects out of range numbers and raises the revision, by which users of resolved tables notice
 * a change. resolve() leaves the definitions as they are and builds separate tables, dropping ores
 * and decorations that cannot work with the given items. Biomes have to be registered before the
 * entries that name them.
 */
#include "engine/mapgen/mapgen_registry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/content/registry.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace vk {

namespace {

// An empty name and an unknown one both give CONTENT_IGNORE; callers that want to warn must check
// the name themselves.
content_t node_or_unset(const ItemRegistry& items, const std::string& name) {
  if (name.empty()) return CONTENT_IGNORE;
  content_t id = items.content_id(name);
  return id == CONTENT_UNKNOWN ? CONTENT_IGNORE : id;
}

// Node names and "group:x" entries to content numbers; unknown names drop out.
std::vector<content_t> node_list(const ItemRegistry& items, const std::vector<std::string>& names,
                                 std::vector<std::string>* unknown) {
  // Keeps the order of the names and does not remove duplicates: a node listed by name and again
  // through its group appears twice. A group without members adds nothing and is not reported as
  // unknown.
  std::vector<content_t> out;
  for (const auto& n : names) {
    if (n.rfind("group:", 0) == 0) {
      std::string g = n.substr(6);
      for (content_t c = 0; c < items.content_count(); ++c)
        if (items.node_def(c).group(g) > 0) out.push_back(c);
      continue;
    }
    content_t id = items.content_id(n);
    if (id == CONTENT_UNKNOWN) unknown->push_back(n);
    else out.push_back(id);
  }
  return out;
}

// Every generator (one per emerge worker) resolves the tables on its own: a
// schematic file is parsed once for its text, however many generators of
// however many servers in the process resolve it, and they share the result.
std::shared_ptr<const Schematic> schematic_from_file(const std::string& path, std::string* error) {
  // The file is read on each call and its text is the key, so an edited file is parsed anew and
  // equal files under different paths share one schematic.
  auto text = read_file(path);
  if (!text) {
    *error = "cannot read " + path;
    return nullptr;
  }
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const Schematic>> parsed; // by file text
  // Held during parsing as well, so two threads with the same text do not both parse it.
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = parsed.find(*text); it != parsed.end()) return it->second;
  std::string why;
  auto s = parse_schematic(*text, &why);
  if (!s) {
    *error = path + ": " + why;
    return nullptr;
  }
  // The text is moved only now, after parsing is done with it. Failures are not stored, so a bad
  // file is tried again next time.
  return parsed.emplace(std::move(*text), std::make_shared<const Schematic>(std::move(*s))).first->second;
}

// Gives "a", "b" with the quotes included, and an empty text for an empty list.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& n : v) s += (s.empty() ? "\"" : ", \"") + n + "\"";
  return s;
}

} // namespace

const char* ore_kind_name(OreKind kind) {
  // Indexed by the enum's value, so the names must follow the order of OreKind.
  static const char* names[] = {"scatter", "sheet", "puff", "blob", "vein", "stratum"};
  return names[int(kind)];
}

void MapgenRegistry::warn(const std::string& text) const {
  if (log_) log_->warning(text);
}

// A list naming only unregistered biomes would otherwise apply everywhere.
bool MapgenRegistry::known_biomes(const std::vector<std::string>& names, const std::string& what) const {
  // No names means no restriction, which is valid. Otherwise one known biome is enough: of three
  // names with one known, two are reported as left out and the entry stays.
  if (names.empty()) return true;
  std::vector<std::string> missing;
  size_t known = 0;
  for (const auto& n : names) {
    if (biome_id(n)) ++known;
    else missing.push_back(n);
  }
  if (!missing.empty())
    warn(what + ": unknown biome" + (missing.size() > 1 ? "s " : " ") + joined(missing) +
         (known ? " left out" : "; entry skipped"));
  return known > 0;
}

// The id is the biome's position in the list. Names must be unique, since biome_id finds entries
// by name.
std::optional<BiomeId> MapgenRegistry::register_biome(BiomeDef def) {
  if (def.name.empty()) {
    warn("Biome without a name skipped");
    return std::nullopt;
  }
  if (biome_id(def.name)) {
    warn("Biome \"" + def.name + "\" registered twice; second entry skipped");
    return std::nullopt;
  }
  // kNoBiome must stay free as an id, so the list stops growing before reaching it.
  if (biomes_.size() >= kNoBiome) {
    warn("Too many biomes; \"" + def.name + "\" skipped");
    return std::nullopt;
  }
  // Negative depths and blends count as 0.
  def.depth_top = std::max(0, def.depth_top);
  def.depth_filler = std::max(0, def.depth_filler);
  def.depth_water_top = std::max(0, def.depth_water_top);
  def.depth_riverbed = std::max(0, def.depth_riverbed);
  def.vertical_blend = std::max(0, def.vertical_blend);
  biomes_.push_back(std::move(def));
  // Without this step Mapgen would go on using tables resolved before the biome was added.
  ++revision_;
  return BiomeId(biomes_.size() - 1);
}

std::optional<uint32_t> MapgenRegistry::register_ore(OreDef def) {
  std::string what = std::string("Ore \"") + def.ore + "\" (" + ore_kind_name(def.kind) + ")";
  if (def.ore.empty() || def.wherein.empty()) {
    warn(what + " without ore or host nodes skipped");
    return std::nullopt;
  }
  // Runs after the cheaper checks and before anything is stored, so a refused ore leaves list and
  // revision unchanged.
  if (!known_biomes(def.biomes, what)) return std::nullopt;
  // Zero or negative values become 1, which later stages can rely on as the minimum.
  def.clust_scarcity = std::max(1, def.clust_scarcity);
  def.clust_num_ores = std::max(1, def.clust_num_ores);
  def.clust_size = std::clamp(def.clust_size, 1, 64); // bounds the work of one cluster
  def.stratum_thickness = std::max(1, def.stratum_thickness);
  if (def.noise_params) def.noise_params = def.noise_params->sanitized();
  ores_.push_back(std::move(def));
  ++revision_;
  return uint32_t(ores_.size() - 1);
}

std::optional<uint32_t> MapgenRegistry::register_decoration(DecorationDef def) {
  std::string what = "Decoration \"" + def.name + "\"";
  if (def.place_on.empty()) {
    warn(what + " without placed-on nodes skipped");
    return std::nullopt;
  }
  if (def.kind == DecorationKind::simple && def.decoration.empty()) {
    warn(what + " without a node skipped");
    return std::nullopt;
  }
  // A schematic may come ready in memory or as a path. The path is only checked for being present
  // here; the file is opened in resolve().
  if (def.kind == DecorationKind::schematic && !def.schematic && def.schematic_path.empty()) {
    warn(what + " without a schematic skipped");
    return std::nullopt;
  }
  if (!known_biomes(def.biomes, what)) return std::nullopt;
  def.sidelen = std::max(1, def.sidelen);
  def.height = std::max(1, def.height);
  if (def.noise_params) def.noise_params = def.noise_params->sanitized();
  decorations_.push_back(std::move(def));
  ++revision_;
  return uint32_t(decorations_.size() - 1);
}

std::optional<BiomeId> MapgenRegistry::biome_id(const std::string& name) const {
  for (size_t i = 0; i < biomes_.size(); ++i)
    if (biomes_[i].name == name) return BiomeId(i);
  return std::nullopt;
}

std::optional<uint32_t> MapgenRegistry::decoration_id(const std::string& name) const {
  // Decorations may be registered without a name, so an empty one must not match the first of
  // those. With repeated names the earliest entry is found.
  if (name.empty()) return std::nullopt;
  for (size_t i = 0; i < decorations_.size(); ++i)
    if (decorations_[i].name == name) return uint32_t(i);
  return std::nullopt;
}

// The result points back at the stored definitions. Registering more ores or decorations can move
// them, so resolve again before using the tables after that.
MapgenRegistry::Resolved MapgenRegistry::resolve(const ItemRegistry& items) const {
  Resolved r;
  // False means names were given but none exists. The caller must then skip the entry, because an
  // empty id list also stands for no restriction.
  auto biome_list = [&](const std::vector<std::string>& names, std::vector<BiomeId>* out) {
    for (const auto& n : names)
      if (auto id = biome_id(n)) out->push_back(*id);
    return names.empty() || !out->empty();
  };
  // A biome is never skipped, even with unknown nodes: positions in r.biomes must stay equal to
  // the ids given out at registration.
  for (const auto& b : biomes_) {
    ResolvedBiome rb;
    std::vector<std::string> unknown;
    auto node = [&](const std::string& name) {
      content_t id = node_or_unset(items, name);
      // Only a name that was given and not found is reported; a field left empty is a normal way
      // to ask for the default.
      if (!name.empty() && id == CONTENT_IGNORE) unknown.push_back(name);
      return id;
    };
    rb.dust = node(b.node_dust);
    rb.top = node(b.node_top);
    rb.filler = node(b.node_filler);
    rb.stone = node(b.node_stone);
    rb.water_top = node(b.node_water_top);
    rb.water = node(b.node_water);
    rb.river_water = node(b.node_river_water);
    rb.riverbed = node(b.node_riverbed);
    if (!unknown.empty()) warn("Biome \"" + b.name + "\": unknown nodes " + joined(unknown) + " use the defaults");
    r.biomes.push_back(rb);
  }
  for (const auto& o : ores_) {
    std::string what = std::string("Ore \"") + o.ore + "\"";
    ResolvedOre ro{&o, node_or_unset(items, o.ore), {}, {}};
    std::vector<std::string> unknown;
    ro.wherein = node_list(items, o.wherein, &unknown);
    if (!unknown.empty()) warn(what + ": unknown host nodes " + joined(unknown));
    // Some unknown hosts are tolerated as long as one remains, but the ore node itself must exist.
    if (ro.ore == CONTENT_IGNORE || ro.wherein.empty()) {
      warn(what + ": unknown ore or no known host node; skipped");
      continue;
    }
    if (!biome_list(o.biomes, &ro.biomes)) {
      warn(what + ": none of its biomes exists; skipped");
      continue;
    }
    r.ores.push_back(std::move(ro));
  }
  // The index is stored as the decoration's id. Skipped entries make the resolved list shorter, so
  // a position in it does not identify a decoration.
  for (size_t i = 0; i < decorations_.size(); ++i) {
    const DecorationDef& d = decorations_[i];
    std::string what = "Decoration \"" + d.name + "\"";
    ResolvedDecoration rd{&d, uint32_t(i), {}, {}, {}, {}, d.schematic};
    std::vector<std::string> unknown;
    rd.place_on = node_list(items, d.place_on, &unknown);
    rd.spawn_by = node_list(items, d.spawn_by, &unknown);
    if (d.kind == DecorationKind::simple) rd.nodes = node_list(items, d.decoration, &unknown);
    if (!unknown.empty()) warn(what + ": unknown nodes " + joined(unknown));
    if (rd.place_on.empty() || (d.kind == DecorationKind::simple && rd.nodes.empty())) {
      warn(what + ": no known placed-on node or decoration node; skipped");
      continue;
    }
    // A schematic held in memory takes precedence over the path. Loading waits until the node
    // lists have passed, so a decoration without ground to stand on costs no file access.
    if (d.kind == DecorationKind::schematic && !rd.schematic) {
      std::string err;
      rd.schematic = schematic_from_file(d.schematic_path, &err);
      if (!rd.schematic) {
        // An unreadable or malformed file is logged as an error, not a warning, and drops just
        // this decoration.
        if (log_) log_->error(what + ": " + err);
        continue;
      }
    }
    if (!biome_list(d.biomes, &rd.biomes)) {
      warn(what + ": none of its biomes exists; skipped");
      continue;
    }
    r.decorations.push_back(std::move(rd));
  }
  return r;
}

} // namespace vk
