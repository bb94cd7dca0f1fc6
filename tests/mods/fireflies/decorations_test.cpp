/*
 * Checks how the insects are registered as map decorations, once with the fixture's default
 * settings and once with the v6 map generator. No terrain is generated: a helper finds a
 * definition by name in the registry, and the tests read its fields.
 */
#include "engine/mapgen/mapgen.h"
#include "insects_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Returns a pointer into the registry, or null for an unknown name, so callers assert it before
// reading.
const DecorationDef* decoration(Api& api, const std::string& name) {
  for (const DecorationDef& d : api.mapgen().registry.decorations())
    if (d.name == name) return &d;
  return nullptr;
}

// The generator has to be chosen through the settings before the server starts, hence a fixture of
// its own.
class V6Insects : public InsectsTest {
protected:
  V6Insects() : InsectsTest({{"mg_name", "v6"}}) {}
};

using BiomeInsects = InsectsTest;

TEST_F(BiomeInsects, ButterfliesBesideFlowersAndFirefliesInForests) {
  const DecorationDef* b = decoration(ts.api(), "butterflies:butterfly");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->spawn_by, std::vector<std::string>{"group:flower"});
  EXPECT_EQ(b->num_spawn_by, 1);
  EXPECT_EQ(b->fill_ratio, 0.005);
  EXPECT_EQ(b->place_offset_y, 2);
  EXPECT_EQ(b->decoration.size(), 3u);
  for (const char* name : {"fireflies:firefly_low", "fireflies:firefly_high"}) {
    const DecorationDef* f = decoration(ts.api(), name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->fill_ratio, 0.0005);
    EXPECT_EQ(f->place_on.size(), 4u);
    EXPECT_EQ(f->y_min, -1);
    EXPECT_EQ(f->decoration, std::vector<std::string>{"fireflies:hidden_firefly"});
  }
  EXPECT_EQ(decoration(ts.api(), "fireflies:firefly_high")->place_offset_y, 3);
}

TEST_F(V6Insects, V6FirefliesOnlyOnGrassAtTheLowerDensity) {
  for (const char* name : {"fireflies:firefly_low", "fireflies:firefly_high"}) {
    const DecorationDef* f = decoration(ts.api(), name);
    ASSERT_NE(f, nullptr) << name;
    // Less than half the 0.0005 used with the default settings, and on one kind of ground instead
    // of four.
    EXPECT_EQ(f->fill_ratio, 0.0002);
    EXPECT_EQ(f->place_on, std::vector<std::string>{"default:dirt_with_grass"});
    EXPECT_TRUE(f->biomes.empty());
    EXPECT_EQ(f->y_min, 1);
  }
}

} // namespace
