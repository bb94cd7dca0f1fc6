/*
 * Checks the flower decorations at two levels: the registered definitions, compared figure by
 * figure, and the nodes that really appear in generated terrain. Each test starts its own server
 * through `world_of`, which picks the generator by setting, because the v6 set and the biome set
 * differ in members, noise and limits. The definition tests look decorations up by name in a
 * filtered map, while the terrain tests generate a box of world and search it. Lilies in terrain
 * are checked only where they turn up, so their exact figures rest on the definition tests.
 */
#include <algorithm>
#include <map>

#include "engine/mapgen/mapgen.h"
#include "engine/map/world.h"
#include "flowers_world.h"

using namespace vk;
using namespace vk::test;

namespace {

std::vector<std::string> decorations_module_list() {
  return {"vkt_init", "vkt_sounds", "default", "flowers"};
}

// The decorations of a world of generator `kind` that place `flowers:` nodes.
std::map<std::string, DecorationDef> flower_decorations(TestServer& server) {
  // Keyed by decoration name, so two decorations sharing a name would count as one in the size
  // checks below.
  std::map<std::string, DecorationDef> out;
  // The choice goes by the first node placed, not by the decoration's name. That is how the v7
  // lily gets in: it is registered as `default:waterlily` but places a `flowers:` node.
  for (const DecorationDef& d : server.api().mapgen().registry.decorations())
    if (!d.decoration.empty() && d.decoration[0].rfind("flowers:", 0) == 0) out[d.name] = d;
  return out;
}

// The server is returned as a temporary, so it is built directly in the caller's variable and
// needs no copy or move.
TestServer world_of(const std::string& kind) {
  return TestServer(TestServerOptions{.modules = decorations_module_list(), .settings = {{"mg_name", kind}}});
}

// Octaves of 3 and a side length of 16 are the same for each decoration checked, so they are fixed
// here. A failed ASSERT leaves only this helper: it prevents reading absent noise, but the calling
// test carries on.
void expect_noise(const DecorationDef& d, double offset, double scale, double spread, int32_t seed, double persist) {
  ASSERT_TRUE(d.noise_params) << d.name;
  EXPECT_DOUBLE_EQ(d.noise_params->offset, offset) << d.name;
  EXPECT_DOUBLE_EQ(d.noise_params->scale, scale) << d.name;
  EXPECT_DOUBLE_EQ(d.noise_params->spread.x, spread) << d.name;
  EXPECT_DOUBLE_EQ(d.noise_params->spread.z, spread) << d.name;
  EXPECT_EQ(d.noise_params->seed, seed) << d.name;
  EXPECT_EQ(d.noise_params->octaves, 3) << d.name;
  EXPECT_DOUBLE_EQ(d.noise_params->persistence, persist) << d.name;
  EXPECT_EQ(d.sidelen, 16) << d.name;
}

} // namespace

TEST(FlowerDecorations, TheV6SetHasSixFlowersMushroomsByTreesAndTheLily) {
  TestServer server = world_of("v6");
  auto decos = flower_decorations(server);
  // Six flowers, two mushrooms and the lily. The size is checked before the lookups below, because
  // `operator[]` adds an empty entry for a missing name and would change it.
  EXPECT_EQ(decos.size(), 9u);
  for (const char* f : {"rose", "tulip", "dandelion_yellow", "geranium", "viola", "dandelion_white"}) {
    const DecorationDef& d = decos[std::string("flowers:") + f];
    expect_noise(d, 0, 0.006, 100, 436, 0.6);
    EXPECT_EQ(d.place_on, std::vector<std::string>{"default:dirt_with_grass"});
    EXPECT_EQ(d.y_min, 1);
    EXPECT_EQ(d.y_max, 30);
    EXPECT_TRUE(d.biomes.empty());
  }
  // `count` is used here because it does not insert, so asking for an absent name leaves the map
  // as it was.
  EXPECT_FALSE(decos.count("flowers:chrysanthemum_green"));
  EXPECT_FALSE(decos.count("flowers:tulip_black"));
  for (const char* m : {"flowers:mushroom_brown", "flowers:mushroom_red"}) {
    const DecorationDef& d = decos[m];
    expect_noise(d, 0, 0.04, 100, 7133, 0.6);
    // Here the mushrooms are tied to trees by a neighbouring trunk, at least one; the biome set
    // uses a list of biomes instead and leaves `spawn_by` empty.
    EXPECT_EQ(d.spawn_by, std::vector<std::string>{"default:tree"});
    EXPECT_EQ(d.num_spawn_by, 1);
  }
  const DecorationDef& lily = decos["flowers:waterlily"];
  expect_noise(lily, -0.12, 0.3, 100, 33, 0.7);
  EXPECT_EQ(lily.place_on, std::vector<std::string>{"default:dirt"});
  // Equal limits leave a single level, y 0, for the dirt the lily is matched against; the offset
  // of 1 then raises the lily above it.
  EXPECT_EQ(lily.y_min, 0);
  EXPECT_EQ(lily.y_max, 0);
  EXPECT_EQ(lily.place_offset_y, 1);
  EXPECT_EQ(lily.param2, 0);
  // From `param2` 0 to 3 there are four values, one for each horizontal facing.
  EXPECT_EQ(lily.param2_max, 3);
}

TEST(FlowerDecorations, TheBiomeSetHasEightFlowersMushroomsAndTheBiomeLily) {
  TestServer server = world_of("v7");
  auto decos = flower_decorations(server);
  // Eight flowers, two mushrooms and one lily.
  EXPECT_EQ(decos.size(), 11u);
  // Each flower has a seed of its own here, so their patches fall in different places, whereas the
  // six v6 flowers share seed 436.
  const std::pair<const char*, int32_t> seeds[] = {
      {"rose", 436},          {"tulip", 19822}, {"dandelion_yellow", 1220999}, {"chrysanthemum_green", 800081},
      {"geranium", 36662},    {"viola", 1133},  {"dandelion_white", 73133},    {"tulip_black", 42},
  };
  for (const auto& [f, seed] : seeds) {
    const DecorationDef& d = decos[std::string("flowers:") + f];
    expect_noise(d, -0.02, 0.04, 200, seed, 0.6);
    EXPECT_EQ(d.biomes, (std::vector<std::string>{"grassland", "deciduous_forest"})); // no floatlands here
    EXPECT_EQ(d.y_min, 1);
    EXPECT_EQ(d.y_max, 31000);
  }
  for (const char* m : {"flowers:mushroom_brown", "flowers:mushroom_red"}) {
    const DecorationDef& d = decos[m];
    expect_noise(d, 0, 0.006, 250, 2, 0.66);
    EXPECT_EQ(d.place_on, (std::vector<std::string>{"default:dirt_with_grass", "default:dirt_with_coniferous_litter"}));
    EXPECT_EQ(d.biomes, (std::vector<std::string>{"deciduous_forest", "coniferous_forest"}));
    EXPECT_TRUE(d.spawn_by.empty());
  }
  // The lily is registered under another name than in v6. Its presence is asserted before the
  // `operator[]` below, which would otherwise make an empty definition and hide the real cause.
  ASSERT_TRUE(decos.count("default:waterlily"));
  EXPECT_FALSE(decos.count("flowers:waterlily"));
  const DecorationDef& lily = decos["default:waterlily"];
  expect_noise(lily, -0.12, 0.3, 200, 33, 0.7);
  EXPECT_EQ(lily.biomes, (std::vector<std::string>{"rainforest_swamp", "savanna_shore", "deciduous_forest_shore"}));
  EXPECT_EQ(lily.place_offset_y, 1);
  EXPECT_EQ(lily.param2_max, 3);
}

namespace {

// The centre of the first 80-node chunk column (scanning outwards) whose
// surface lies in one of the biomes.
std::optional<Pos> find_biome(TestServer& server, const std::vector<std::string>& biomes, int y) {
  Mapgen& mapgen = server.api().mapgen();
  // Rings of growing radius r around the origin, so a nearby match is found before a distant one.
  // Up to r = 30 that is 61 by 61 columns.
  for (int r = 0; r <= 30; ++r)
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) {
        // Skips the inside of the square, which smaller rings have already covered: for r = 1 the
        // middle column is dropped and eight remain.
        if (std::max(std::abs(x), std::abs(z)) != r) continue;
        // Columns are 80 nodes apart and shifted by 8, so x = -1, 0, 1 give -72, 8 and 88.
        Pos p{x * 80 + 8, y, z * 80 + 8};
        auto id = mapgen.biome_at(p);
        // A position may have no biome, so the id is tested before it is turned into a name.
        if (id && std::find(biomes.begin(), biomes.end(), mapgen.biome_name(*id)) != biomes.end()) return p;
      }
  return std::nullopt;
}

// Generates the 3 by 3 chunks around `centre` and answers what flowers it holds.
FoundNodes generate_around(TestServer& server, Pos centre) {
  World& world = server.api().world();
  // Both corners are inclusive. Around {0, 1, 0} the box runs from -80 to 80 sideways and from y
  // -29 to 41.
  const Pos a = centre - Pos{80, 30, 80}, b = centre + Pos{80, 40, 80};
  world.emerge_area(a, b);
  // The mushrooms are listed by name because they are not in the `flower` group; the lily is, so
  // the group finds it.
  return world.find_nodes_in_area(a, b, {"group:flower", "flowers:mushroom_brown", "flowers:mushroom_red"});
}

void expect_floating_lilies(TestServer& server, const FoundNodes& found, const std::string& kind) {
  World& world = server.api().world();
  for (const Pos& p : found.positions) {
    // Other flowers are passed over, so a box without lilies meets this check without testing
    // anything.
    if (world.get_node(p).name != "flowers:waterlily") continue;
    EXPECT_EQ(server.api().items().group_rating(world.get_node(p - Pos{0, 1, 0}).name, "water"), 3)
        << kind << " lily at " << pos_to_string(p);
  }
}

} // namespace

// The lily figures are pinned above; a generated lily stands on water.
TEST(FlowerDecorations, AV6WorldGetsItsSixFlowersAndAnyLilyFloats) {
  TestServer server = world_of("v6");
  FoundNodes found = generate_around(server, {0, 1, 0});
  EXPECT_EQ(found.counts["flowers:chrysanthemum_green"], 0);
  EXPECT_EQ(found.counts["flowers:tulip_black"], 0);
  for (const char* f : {"rose", "tulip", "dandelion_yellow", "geranium", "viola", "dandelion_white"})
    EXPECT_GT(found.counts[std::string("flowers:") + f], 0) << f;
  expect_floating_lilies(server, found, "v6");
}

TEST(FlowerDecorations, ABiomeWorldGetsItsFlowersAndAnyLilyFloats) {
  TestServer server = world_of("v7");
  auto meadow = find_biome(server, {"grassland", "deciduous_forest"}, 5);
  // Stops the test when no meadow was found, since the next line dereferences the result.
  ASSERT_TRUE(meadow);
  FoundNodes found = generate_around(server, *meadow);
  // One plant of any kind is enough here. The v6 test, in contrast, wants each of its six flowers.
  int flowers = 0;
  for (const auto& [name, n] : found.counts) flowers += n;
  EXPECT_GT(flowers, 0) << Json(found.counts).dump();
  auto shore = find_biome(server, {"rainforest_swamp", "savanna_shore", "deciduous_forest_shore"}, 0);
  // A shore may be missing from the scanned rings, and then the lily check is skipped rather than
  // failed.
  if (shore) {
    FoundNodes lilies = generate_around(server, *shore);
    expect_floating_lilies(server, lilies, "v7");
  }
}
