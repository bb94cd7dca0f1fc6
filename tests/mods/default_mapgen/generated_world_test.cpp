// Chunks generated from the base tables, with stand-in nodes for every node
// the tables name: each biome shows its surface, ores stay in their height
// bands and biomes, and the decorations grow where their rows say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/map/schematic.h"
#include "engine/mapgen/generator_base.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "mods/default/mapgen.h"
#include "support/test_server.h"

namespace vk {
namespace {

const std::string kSchematics = VOXELKIT_SOURCE_DIR "/mods/default/schematics";
constexpr int32_t kChunk = 80;
constexpr size_t kChunksPerBiome = 1;
constexpr size_t kChunksPerSparsePlant = 3;

bool is_plant(const std::string& name) {
  for (const char* part : {"grass_", "fern_", "shrub", "junglegrass", "default:apple", "papyrus"})
    if (name.find(part) != std::string::npos) return true;
  return false;
}

// Every node the tables (and, when present, the schematic files) name, as a
// plain solid, a liquid source or a plant; the base nodes come from elsewhere.
void register_stand_in_nodes(Api& api) {
  const MapgenRegistry& reg = api.mapgen().registry;
  std::set<std::string> names;
  for (const BiomeDef& b : reg.biomes())
    for (const std::string* n : {&b.node_dust, &b.node_top, &b.node_filler, &b.node_stone, &b.node_water_top,
                                 &b.node_river_water, &b.node_riverbed})
      if (!n->empty()) names.insert(*n);
  for (const OreDef& o : reg.ores()) {
    names.insert(o.ore);
    names.insert(o.wherein.begin(), o.wherein.end());
  }
  for (const DecorationDef& d : reg.decorations()) {
    for (const auto* list : {&d.place_on, &d.spawn_by, &d.decoration}) names.insert(list->begin(), list->end());
    std::string error;
    if (auto s = load_schematic_file(d.schematic_path, &error)) names.insert(s->palette.begin(), s->palette.end());
  }
  for (const auto& [alias, node] : api.items().aliases()) names.insert(node);
  names.erase("air");
  for (const std::string& name : names) {
    ItemDef def;
    def.name = name;
    def.type = ItemType::node;
    bool liquid = name.find("water") != std::string::npos || name.find("lava") != std::string::npos;
    if (liquid) def.liquidtype = LiquidType::source;
    if (liquid || is_plant(name)) def.walkable = false;
    if (is_plant(name)) def.drawtype = DrawType::plantlike;
    api.items().register_item(std::move(def));
  }
}

Pos chunk_corner(const Pos& p) {
  auto down = [](int32_t v) { return int32_t(std::floor((v + 32) / double(kChunk))) * kChunk - 32; };
  return {down(p.x), down(p.y), down(p.z)};
}

// The nodes of one generated chunk (without the generator's overlap).
struct Generated {
  Pos nmin, nmax;
  VoxelArea area;
  std::vector<content_t> content;
  content_t at(const Pos& p) const { return content[area.index(p)]; }
};

class GeneratedWorld : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ts_ = std::make_unique<test::TestServer>(
        test::TestServerOptions{.settings = {{"mg_name", "v7"}, {"seed", "42"}}, .start = false});
    ts_->engine().start({ModuleDef{"default", [](Api& api) {
                                     register_mapgen_tables(api);
                                     register_stand_in_nodes(api);
                                   }}});
    gen_ = ts_->api().mapgen().make_generator();
    structure_nodes_ = {"default:cactus", "default:papyrus"};
    for (const DecorationDef& d : ts_->api().mapgen().registry.decorations()) {
      std::string error;
      if (auto s = load_schematic_file(d.schematic_path, &error))
        structure_nodes_.insert(s->palette.begin(), s->palette.end());
    }
    choose_chunks();
    for (const Pos& corner : corners_) {
      Pos nmax = corner + Pos{kChunk - 1, kChunk - 1, kChunk - 1};
      VoxelBuffer vm(VoxelArea(corner - Pos{16, 16, 16}, nmax + Pos{16, 16, 16}), CONTENT_IGNORE);
      gen_->generate(vm, corner, nmax, uint64_t(hash_pos(corner / 16)) * 31 + 7);
      Generated g{corner, nmax, VoxelArea(corner, nmax), {}};
      g.content.resize(g.area.volume());
      for (int32_t z = corner.z; z <= nmax.z; ++z)
        for (int32_t y = corner.y; y <= nmax.y; ++y)
          for (int32_t x = corner.x; x <= nmax.x; ++x) g.content[g.area.index({x, y, z})] = vm.content[vm.area.index({x, y, z})];
      chunks_.push_back(std::move(g));
    }
  }
  static void TearDownTestSuite() {
    chunks_.clear();
    gen_.reset();
    ts_.reset();
  }

  // One surface chunk for each biome found on a coarse grid of the world,
  // where possible amid a wide patch of it, plus one deep chunk for the ore
  // bands under the surface.
  static void choose_chunks() {
    std::map<std::string, Pos> first;
    std::map<std::string, std::set<Pos>> inside; // corners of chunks amid the biome
    auto probe = [](int32_t x, int32_t z, bool ocean) {
      return Pos{x, ocean ? -30 : gen_->spawn_level(x, z).value_or(0), z};
    };
    for (int32_t z = -3000; z <= 3000; z += 50)
      for (int32_t x = -3000; x <= 3000; x += 50)
        for (bool ocean : {false, true}) {
          Pos p = probe(x, z, ocean);
          std::string b = biome_of(p);
          if (b.empty() || inside[b].size() >= kChunksPerBiome) continue;
          first.emplace(b, p);
          bool wide = true;
          for (Pos d : {Pos{40, 0, 0}, Pos{-40, 0, 0}, Pos{0, 0, 40}, Pos{0, 0, -40}})
            wide = wide && biome_of(probe(x + d.x, z + d.z, ocean)) == b;
          if (wide) inside[b].insert(chunk_corner(p));
        }
    std::set<Pos> corners{{-32, -272, -32}};
    for (const auto& [biome, p] : first) {
      if (inside[biome].empty()) corners.insert(chunk_corner(p));
      corners.insert(inside[biome].begin(), inside[biome].end());
    }
    // The sparse plants: the chunks where their row's noise peaks in their biomes.
    const MapgenRegistry& reg = ts_->api().mapgen().registry;
    for (const char* sparse : {"default:cactus", "default:kelp", "default:corals", "default:papyrus"}) {
      const DecorationDef& d = reg.decorations()[*reg.decoration_id(sparse)];
      std::map<Pos, double> peak; // chunk corner -> highest density seen in it
      for (int32_t z = -3000; z <= 3000; z += 50)
        for (int32_t x = -3000; x <= 3000; x += 50)
          for (bool ocean : {false, true}) {
            Pos p = probe(x, z, ocean);
            if (!std::count(d.biomes.begin(), d.biomes.end(), biome_of(p))) continue;
            double density = perlin_2d(*d.noise_params, x, z, ts_->api().mapgen().params().seed);
            auto [it, fresh] = peak.emplace(chunk_corner(p), density);
            if (!fresh) it->second = std::max(it->second, density);
          }
      std::vector<std::pair<double, Pos>> ranked;
      for (const auto& [corner, density] : peak) ranked.push_back({-density, corner});
      std::sort(ranked.begin(), ranked.end());
      for (size_t i = 0; i < std::min(ranked.size(), kChunksPerSparsePlant); ++i) corners.insert(ranked[i].second);
    }
    corners_.assign(corners.begin(), corners.end());
  }

  static std::string name(BiomeId id) { return ts_->api().mapgen().biome_name(id); }
  static const ItemRegistry& items() { return ts_->api().items(); }
  static content_t id(const std::string& node) { return items().content_id(node); }
  static const std::string& node_name(content_t c) { return items().node_def(c).name; }
  static std::string biome_of(const Pos& p) {
    auto b = gen_->biome_at(p);
    return b ? name(*b) : "";
  }

  // Every generated node of the chunks, with its position.
  template <class Fn>
  static void each_node(Fn fn) {
    for (const Generated& c : chunks_)
      for (int32_t z = c.nmin.z; z <= c.nmax.z; ++z)
        for (int32_t y = c.nmin.y; y <= c.nmax.y; ++y)
          for (int32_t x = c.nmin.x; x <= c.nmax.x; ++x) fn(Pos{x, y, z}, c.at({x, y, z}));
  }

  static inline std::unique_ptr<test::TestServer> ts_;
  static inline std::unique_ptr<GeneratorBase> gen_;
  static inline std::vector<Pos> corners_;
  static inline std::vector<Generated> chunks_;
  static inline std::set<std::string> structure_nodes_; // what trees, bushes and cacti are built of
};

// The ground of each column (highest solid node under open air or water),
// grouped by the biome there: the biome's top node lies on most of it.
TEST_F(GeneratedWorld, BiomesShowTheirTopNodes) {
  // What decorations and dust may leave on or in place of the top node.
  const std::set<std::string> covers{"default:snow",          "default:snowblock",     "default:cactus",
                                     "default:permafrost_with_moss", "default:sand_with_kelp", "default:coral_brown",
                                     "default:coral_orange", "default:coral_skeleton"};
  std::map<std::string, std::pair<int, int>> tally; // biome -> columns, columns showing the top node
  for (const Generated& c : chunks_)
    for (int32_t z = c.nmin.z; z <= c.nmax.z; ++z)
      for (int32_t x = c.nmin.x; x <= c.nmax.x; ++x) {
        for (int32_t y = c.nmax.y - 1; y >= c.nmin.y; --y) {
          content_t here = c.at({x, y, z});
          const ItemDef& def = items().node_def(here);
          if (here == CONTENT_AIR || !def.walkable || structure_nodes_.count(def.name)) continue;
          std::string biome = biome_of({x, y, z});
          const BiomeDef& b = ts_->api().mapgen().registry.biomes()[*ts_->api().mapgen().registry.biome_id(biome)];
          if (b.node_top.empty()) break;
          // A floor under open air below the water level is a cave's.
          if (y < 1 && c.at({x, y + 1, z}) == CONTENT_AIR) break;
          if (def.name == b.node_dust && b.node_dust != b.node_top) continue; // look under the dust
          auto& [columns, shown] = tally[biome];
          ++columns;
          shown += def.name == b.node_top || covers.count(def.name);
          break;
        }
      }
  std::set<std::string> checked;
  for (const auto& [biome, counts] : tally) {
    if (counts.first < 20) continue;
    checked.insert(biome);
    EXPECT_GT(counts.second * 2, counts.first) << biome << ": " << counts.second << " of " << counts.first;
  }
  for (const char* land : {"grassland", "deciduous_forest", "coniferous_forest", "taiga", "savanna", "rainforest",
                           "desert", "sandstone_desert", "cold_desert", "tundra", "icesheet", "snowy_grassland"})
    EXPECT_TRUE(checked.count(land)) << land;
  EXPECT_GE(checked.size(), 20u);
}

// Each ore node lies within the height bands of its rows, and the strata
// only in their biomes.
TEST_F(GeneratedWorld, OresStayInTheirBandsAndBiomes) {
  const MapgenRegistry& reg = ts_->api().mapgen().registry;
  std::map<content_t, std::vector<const OreDef*>> rows;
  for (const OreDef& o : reg.ores())
    if (o.ore != "default:sand" && o.ore != "default:dirt" && o.ore != "default:gravel" &&
        o.ore != "default:silver_sand" && o.ore != "default:sandstone")
      rows[id(o.ore)].push_back(&o); // (those nodes also form the terrain itself)
  std::map<std::string, size_t> found;
  each_node([&](const Pos& p, content_t c) {
    auto it = rows.find(c);
    if (it == rows.end()) return;
    ++found[node_name(c)];
    bool in_band = std::any_of(it->second.begin(), it->second.end(),
                               [&](const OreDef* o) { return p.y >= o->y_min && p.y <= o->y_max; });
    EXPECT_TRUE(in_band) << node_name(c) << " at y " << p.y;
    if (node_name(c) == "default:silver_sandstone") {
      EXPECT_EQ(biome_of(p), "cold_desert") << pos_to_string(p);
    }
    if (node_name(c) == "default:desert_sandstone") {
      EXPECT_EQ(biome_of(p), "desert") << pos_to_string(p);
    }
  });
  for (const char* ore : {"default:stone_with_coal", "default:stone_with_iron", "default:stone_with_copper",
                          "default:stone_with_tin", "default:stone_with_gold", "default:clay",
                          "default:desert_sandstone"})
    EXPECT_GT(found[ore], 0u) << ore;
}

// Plants grow on their rows' ground, in their rows' biomes.
TEST_F(GeneratedWorld, DecorationsGrowWhereTheirRowsSay) {
  const MapgenRegistry& reg = ts_->api().mapgen().registry;
  std::map<content_t, const DecorationDef*> rows;
  for (const DecorationDef& d : reg.decorations())
    if (d.kind == DecorationKind::simple && d.decoration.front() != "default:snow")
      for (const auto& n : d.decoration) rows[id(n)] = &d;
  std::map<std::string, size_t> found;
  for (const Generated& c : chunks_)
    for (int32_t z = c.nmin.z; z <= c.nmax.z; ++z)
      for (int32_t y = c.nmin.y + 1; y <= c.nmax.y; ++y)
        for (int32_t x = c.nmin.x; x <= c.nmax.x; ++x) {
          auto it = rows.find(c.at({x, y, z}));
          if (it == rows.end()) continue;
          const DecorationDef& d = *it->second;
          // Columns (cactus) and nodes in the ground's own place (kelp,
          // corals, moss) find their ground below the lowest node.
          Pos ground{x, y - 1, z};
          while (rows.count(c.at(ground)) && ground.y > c.nmin.y) --ground.y;
          if (d.place_offset_y == -1) ++ground.y;
          if (rows.count(c.at(ground + Pos{0, 1, 0})) && d.place_offset_y != -1 &&
              ground.y + 1 != y)
            continue; // the upper nodes of a column were checked with its base
          ++found[d.name.empty() ? node_name(it->first) : d.name];
          std::string biome = biome_of(ground);
          EXPECT_TRUE(std::count(d.biomes.begin(), d.biomes.end(), biome))
              << node_name(it->first) << " in " << biome << " at " << pos_to_string(ground);
          EXPECT_GE(ground.y, d.y_min) << node_name(it->first);
          EXPECT_LE(ground.y, d.y_max) << node_name(it->first);
        }
  for (const char* deco : {"default:grass_1", "default:grass_5", "default:dry_grass_1", "default:fern_1",
                           "default:junglegrass", "default:dry_shrub", "default:cactus", "default:marram_grass",
                           "default:corals", "default:kelp", "default:permafrost_with_moss"})
    EXPECT_GT(found[deco], 0u) << deco;
}

// With the module's schematic files the forests get their trees and bushes:
// each trunk and stem stands (nearly always: crowns cross biome edges) in the
// biomes of its rows.
TEST_F(GeneratedWorld, TreesAndBushesFromTheSchematicFiles) {
  if (!std::filesystem::is_directory(kSchematics)) GTEST_SKIP() << "no schematics folder in this build";
  const std::map<std::string, std::set<std::string>> homes{
      {"default:tree", {"deciduous_forest"}},
      {"default:aspen_tree", {"deciduous_forest"}},
      {"default:jungletree", {"rainforest", "rainforest_swamp"}},
      {"default:pine_tree", {"taiga", "coniferous_forest"}},
      {"default:acacia_tree", {"savanna"}},
      {"default:bush_stem", {"grassland", "deciduous_forest"}},
      {"default:acacia_bush_stem", {"savanna"}},
      {"default:pine_bush_stem", {"taiga", "snowy_grassland"}},
      {"default:papyrus", {"savanna_shore"}},
  };
  std::map<std::string, std::pair<size_t, size_t>> tally; // nodes, nodes at home
  each_node([&](const Pos& p, content_t c) {
    auto it = homes.find(node_name(c));
    if (it == homes.end()) return;
    auto& [nodes, at_home] = tally[it->first];
    ++nodes;
    // Trunks rise above the ground their biome was chosen at; papyrus grows
    // from the shore at height 0.
    at_home += it->second.count(biome_of(p)) || it->second.count(biome_of(p - Pos{0, 12, 0})) ||
               it->second.count(biome_of({p.x, 0, p.z}));
  });
  for (const auto& [node, biomes] : homes) {
    auto [nodes, at_home] = tally[node];
    EXPECT_GT(nodes, 0u) << node;
    EXPECT_GE(at_home * 10, nodes * 9) << node << ": " << at_home << " of " << nodes;
  }
}

// A tree stands on the ground it was placed on: the files' lowest layer is
// the soil level, as sapling growth places them too. (Acacia branches and
// jungle roots leave the lowest trunk node of a column elsewhere.)
TEST_F(GeneratedWorld, TreesStandOnTheGround) {
  if (!std::filesystem::is_directory(kSchematics)) GTEST_SKIP() << "no schematics folder in this build";
  const std::set<std::string> trunks{"default:tree", "default:pine_tree", "default:aspen_tree"};
  const std::set<std::string> soils{"default:dirt_with_grass", "default:dirt", "default:dirt_with_snow",
                                    "default:dirt_with_coniferous_litter"};
  size_t columns = 0, on_soil = 0;
  for (const Generated& c : chunks_)
    for (int32_t z = c.nmin.z; z <= c.nmax.z; ++z)
      for (int32_t x = c.nmin.x; x <= c.nmax.x; ++x)
        for (int32_t y = c.nmin.y + 1; y <= c.nmax.y; ++y) {
          if (!trunks.count(node_name(c.at({x, y, z})))) continue;
          ++columns;
          on_soil += soils.count(node_name(c.at({x, y - 1, z})));
          break;
        }
  ASSERT_GT(columns, 0u);
  EXPECT_GE(on_soil * 10, columns * 9) << on_soil << " of " << columns << " trunk columns start on soil";
}

} // namespace
} // namespace vk
