/*
 * Checks plants from seed to harvest: the registered nodes, planting, growth by node timer, drops,
 * and the recipes that use the harvest. Planting goes through the place action with a wielded
 * stack or straight through the seed's on_place handler. Growth cases build soil, plant and shade,
 * restart the timer with a very short time and step the server, then read the node and its new
 * timeout. The length of that timeout tells the outcomes apart: 166 or more after progress, 40 to
 * 80 for a retry. Drop cases compare averages over thousands of draws with a tolerance.
 */
#include <map>

#include "engine/actions/actions.h"
#include "engine/content/drops.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "farming_world.h"

using namespace vk;
using namespace vk::test;

namespace {

class Plants : public FarmingWorld {
protected:
  explicit Plants(std::vector<std::pair<std::string, std::string>> settings = {})
      : FarmingWorld(std::move(settings)) {}
  // The player places the wielded stack at the face of p toward `face`.
  ItemStack place_at(Pos p, Pos face, const std::string& stack = "farming:seed_wheat 5") {
    // The string must parse, since the result is dereferenced unchecked. Each call starts from a
    // fresh stack.
    player->set_wielded_item(*parse_item_string(stack));
    // The action's result is not looked at, so refused placements can use this helper too; callers
    // compare the returned stack and the world.
    server.api().actions().place(*player, PointedThing::node(p, p + face));
    return player->wielded_item();
  }
  // A plant node at p on `soil`, shaded to light 14, with its timer about to fire.
  void plant(Pos p, const std::string& node, const std::string& soil = "farming:soil_wet", uint8_t param2 = 0) {
    set(p - Pos{0, 1, 0}, soil);
    set(p, node, param2);
    // The stone sits two nodes above p and leaves the cell directly above the plant free, so light
    // still comes in from the sides.
    roof(p);
    world.start_timer(p, 1);
  }
  // Restarting the timer at 0.05 and stepping 0.1 runs it out once. The timeout set by the growth
  // code is at least 40, so it cannot expire within the same step.
  void fire(Pos p) {
    world.start_timer(p, 0.05);
    server.step(0.1);
  }
  // A cell without a timer reads as 0, which fails the lower bounds used below, so those checks
  // also prove that a timer exists.
  double timeout(Pos p) {
    auto t = world.get_timer(p);
    return t ? t->timeout : 0;
  }
};

class CreativePlants : public Plants {
protected:
  // Creative mode is a server setting and must be known before the fixture builds its server.
  CreativePlants() : Plants({{"creative_mode", "true"}}) {}
};

const Pos kUp{0, 1, 0};

} // namespace

TEST_F(Plants, WheatAndCottonNodes) {
  for (const char* plant : {"wheat", "cotton"}) {
    const std::string p = plant;
    const ItemDef& seed = server.def("farming:seed_" + p);
    EXPECT_EQ(seed.drawtype, DrawType::signlike);
    EXPECT_EQ(seed.paramtype2, ParamType2::wallmounted);
    EXPECT_EQ(seed.inventory_image, "farming_" + p + "_seed.png");
    EXPECT_EQ(seed.tiles, std::vector<std::string>{"farming_" + p + "_seed.png"});
    EXPECT_EQ(seed.group("seed"), 1);
    EXPECT_EQ(seed.group("grassland"), 1);
    // Wheat belongs to grassland only, cotton to both kinds of soil; the germination cases below
    // rely on this difference.
    EXPECT_EQ(seed.group("desert"), p == "cotton" ? 1 : 0);
    // The seed starts a chain of names: seed, stage 1, and so on to stage 8, whose next_plant is
    // empty. That empty name marks the ripe stage.
    EXPECT_EQ(seed.field<std::string>("next_plant", ""), "farming:" + p + "_1");
    EXPECT_EQ(seed.field<int>("minlight", 0), 13);
    EXPECT_EQ(seed.field<int>("maxlight", 0), 14);
    EXPECT_EQ(seed.sound.dug.name, "default_grass_footstep");
    EXPECT_DOUBLE_EQ(seed.sound.dug.gain, 0.2);
    EXPECT_EQ(seed.sound.place.name, "default_place_node");
    EXPECT_DOUBLE_EQ(seed.sound.place.gain, 0.25);
    EXPECT_TRUE(seed.sound.dig.name.empty());
    EXPECT_EQ(server.def("farming:" + p).description, p == "wheat" ? "Wheat" : "Cotton");
    EXPECT_EQ(server.def("farming:" + p).inventory_image, "farming_" + p + ".png");
    EXPECT_EQ(server.def("farming:" + p).group("flammable"), 4);
    for (int i = 1; i <= 8; ++i) {
      const ItemDef& stage = server.def("farming:" + p + "_" + std::to_string(i));
      EXPECT_EQ(stage.tiles, std::vector<std::string>{"farming_" + p + "_" + std::to_string(i) + ".png"});
      EXPECT_EQ(stage.group(p), i);
      EXPECT_EQ(stage.group("plant"), 1);
      EXPECT_EQ(stage.group("not_in_creative_inventory"), 1);
      EXPECT_TRUE(stage.buildable_to);
      EXPECT_EQ(stage.field<std::string>("next_plant", ""), i < 8 ? "farming:" + p + "_" + std::to_string(i + 1) : "");
      // Rarity 8 at stage 1 down to 1 at stage 8, each second item twice as rare.
      ASSERT_EQ(stage.drop.entries.size(), 4u);
      // A rarity of r means one time in r. For stage 3, r is 6, so the first item of each kind
      // comes one time in 6 and the second one time in 12; at stage 8 that becomes always and one
      // time in 2.
      const int r = 9 - i;
      EXPECT_EQ(stage.drop.entries[0].rarity, r);
      EXPECT_EQ(stage.drop.entries[1].rarity, 2 * r);
      EXPECT_EQ(stage.drop.entries[2].items, std::vector<std::string>{"farming:seed_" + p});
      EXPECT_EQ(stage.drop.entries[3].rarity, 2 * r);
    }
  }
  EXPECT_EQ(server.def("farming:wheat").group("food_wheat"), 1);
  // Wheat uses param2 to pick its mesh shape and cotton does not, which is why grown wheat carries
  // param2 3 below while cotton stays at 0.
  EXPECT_EQ(server.def("farming:wheat_1").paramtype2, ParamType2::meshoptions);
  EXPECT_EQ(server.def("farming:cotton_1").paramtype2, ParamType2::none);
  // Plants are kept under the full name of their harvest item, not under the seed's name.
  EXPECT_EQ(farming.registered_plants.count("farming:wheat"), 1u);
  EXPECT_EQ(farming.registered_plants.at("farming:cotton").fertility,
            (std::vector<std::string>{"grassland", "desert"}));
}

TEST_F(Plants, InvalidStepsRegisterNothing) {
  // The cases are steps left out, zero, negative and fractional.
  for (std::optional<double> steps : {std::optional<double>{}, std::optional<double>{0}, std::optional<double>{-2},
                                      std::optional<double>{2.5}}) {
    // A refused registration must leave neither items nor a table entry behind; the same name is
    // registered successfully further down.
    EXPECT_FALSE(farming.register_plant("mymod:weed", {.steps = steps}));
    EXPECT_FALSE(items.registered("mymod:seed_weed"));
    EXPECT_FALSE(items.registered("mymod:weed"));
  }
  EXPECT_EQ(farming.registered_plants.count("mymod:weed"), 0u);
  // One step: the stage is final at once and drops its harvest for sure.
  auto names = farming.register_plant("mymod:weed", {.steps = 1});
  ASSERT_TRUE(names);
  EXPECT_EQ(names->seed, "mymod:seed_weed");
  EXPECT_EQ(names->harvest, "mymod:weed");
  // With a single step, stage 1 is also the last one, so its first drop has rarity 1 and always
  // comes.
  EXPECT_EQ(server.def("mymod:weed_1").drop.entries[0].rarity, 1);
  EXPECT_EQ(server.def("mymod:seed_weed").description, "Seed");
}

TEST_F(Plants, SeedsArePlantedOnTheTopOfDryOrWetFarmland) {
  set({1, 0, 1}, "farming:soil");
  ItemStack after = place_at({1, 0, 1}, kUp);
  EXPECT_EQ(at({1, 1, 1}), "farming:seed_wheat");
  // For a wallmounted node, 1 means attached to the node below, so the flat seed lies on the
  // farmland.
  EXPECT_EQ(world.get_node({1, 1, 1}).param2, 1);
  EXPECT_EQ(after.count(), 4);
  EXPECT_GE(timeout({1, 1, 1}), 166);
  // Planting starts the timer itself, with a wait somewhere between 166 and 286 seconds.
  EXPECT_LE(timeout({1, 1, 1}), 286);
  set({2, 0, 1}, "farming:soil_wet");
  place_at({2, 0, 1}, kUp, "farming:seed_cotton");
  EXPECT_EQ(at({2, 1, 1}), "farming:seed_cotton");
}

TEST_F(Plants, HostileSeedPlacementPlacesNothing) {
  struct Row {
    const char* what;
    const char* ground;
    Pos face;
  } rows[] = {
      {"side face", "farming:soil", {1, 0, 0}},
      {"bottom face", "farming:soil", {0, -1, 0}},
      {"plain dirt (soil 1)", "default:dirt", kUp},
      {"stone", "default:stone", kUp},
  };
  for (const Row& r : rows) {
    set({1, 0, 1}, r.ground);
    ItemStack after = place_at({1, 0, 1}, r.face);
    // The text holds both name and count, so an unchanged string shows that no seed was taken.
    EXPECT_EQ(after.to_string(), "farming:seed_wheat 5") << r.what;
    // This is the cell the face points into: (2, 0, 1) for the side, (1, -1, 1) for the bottom and
    // (1, 1, 1) for the top.
    EXPECT_EQ(at(Pos{1, 0, 1} + r.face), "air") << r.what;
    EXPECT_EQ(at({1, 0, 1}), r.ground) << r.what;
  }
  // An unregistered node under the seed (a name kept from an old world).
  write_stored_name(world, {1, 0, 1}, "gone:soil");
  // Makes sure that the unknown name survived the write, as otherwise the refusal below would
  // prove nothing about unregistered ground.
  ASSERT_EQ(at({1, 0, 1}), "gone:soil");
  EXPECT_EQ(place_at({1, 0, 1}, kUp).count(), 5);
  EXPECT_EQ(at({1, 1, 1}), "air");
  // Protected cells: refused with a violation report.
  for (Pos cell : {Pos{1, 0, 1}, Pos{1, 1, 1}}) {
    violations.clear();
    set({1, 0, 1}, "farming:soil");
    protect({cell});
    EXPECT_EQ(place_at({1, 0, 1}, kUp).count(), 5);
    EXPECT_EQ(at({1, 1, 1}), "air");
    // One report is expected, for the protected cell itself, whether that is the farmland or the
    // cell the seed would fill.
    EXPECT_EQ(violations, std::vector<Pos>{cell});
  }
}

TEST_F(Plants, ANodeThatTakesTheClickGoesFirstUnlessTheGardenerSneaks) {
  int clicks = 0;
  // The handler keeps a reference to the local counter, so it may only run while this test's body
  // does.
  items.override_item("farming:soil", [&clicks](ItemDef& d) {
    d.on_rightclick = [&clicks](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
      ++clicks;
      return stack;
    };
  });
  set({1, 0, 1}, "farming:soil");
  const ItemDef& seed = server.def("farming:seed_wheat");
  // Calling the seed's own handler shows that the seed passes the click on to the node. The node
  // hands the stack back untouched, so all 3 seeds remain.
  EXPECT_EQ(seed.on_place(ItemStack("farming:seed_wheat", 3), player.get(), top_of({1, 0, 1})).count(), 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(at({1, 1, 1}), "air");
  // Sneaking skips the node's handler, so the same call now plants and uses one seed.
  player->set_controls({.sneak = true});
  EXPECT_EQ(seed.on_place(ItemStack("farming:seed_wheat", 3), player.get(), top_of({1, 0, 1})).count(), 2);
  EXPECT_EQ(at({1, 1, 1}), "farming:seed_wheat");
}

TEST_F(CreativePlants, CreativePlantingKeepsTheSeed) {
  set({1, 0, 1}, "farming:soil");
  EXPECT_EQ(place_at({1, 0, 1}, kUp).count(), 5);
  EXPECT_EQ(at({1, 1, 1}), "farming:seed_wheat");
}

TEST_F(Plants, SeedsGerminateOnlyOnTheirKindOfSoilWhateverTheLight) {
  struct Row {
    const char* seed;
    const char* soil;
    const char* becomes; // nullptr: stays a seed, with no timer
    uint8_t param2;
  } rows[] = {
      {"farming:seed_wheat", "farming:soil", "farming:wheat_1", 3},
      {"farming:seed_wheat", "farming:desert_sand_soil", nullptr, 0},
      {"farming:seed_cotton", "farming:desert_sand_soil_wet", "farming:cotton_1", 0},
      {"farming:seed_cotton", "farming:soil", "farming:cotton_1", 0},
      {"farming:seed_wheat", "default:dirt", nullptr, 0}, // soil but neither kind
  };
  int x = 0;
  for (const Row& r : rows) {
    Pos p{x, 1, 5};
    // Beds stand three apart, at x = 0, 3, 6, 9 and 12, so no row touches its neighbour.
    x += 3;
    // Param2 1 is what planting gives a seed; the checks below show that it is replaced on
    // germination, by 3 for wheat and 0 for cotton.
    plant(p, r.seed, r.soil, 1);
    set(p + Pos{0, 1, 0}, "default:stone"); // darkness does not matter
    fire(p);
    if (r.becomes) {
      EXPECT_EQ(at(p), r.becomes) << r.seed << " on " << r.soil;
      EXPECT_EQ(world.get_node(p).param2, r.param2) << r.seed;
      EXPECT_GE(timeout(p), 166);
    } else {
      EXPECT_EQ(at(p), r.seed) << r.soil;
      // The wrong kind of soil ends the timer for good, unlike a growing stage on dry farmland,
      // which tries again.
      EXPECT_FALSE(world.get_timer(p)) << r.soil;
    }
  }
}

TEST_F(Plants, StagesGrowOnWetFarmlandInLightThirteenOrFourteen) {
  // Shaded: light 14 beside the open sky.
  plant({1, 1, 1}, "farming:wheat_3", "farming:soil_wet", 3);
  // The growth check depends on this exact value, so a change in how light spreads stops the case
  // here.
  ASSERT_EQ(world.get_light({1, 1, 1}), 14);
  fire({1, 1, 1});
  EXPECT_EQ(at({1, 1, 1}), "farming:wheat_4");
  // From stage to stage param2 is carried over, so the plant keeps its shape while it grows.
  EXPECT_EQ(world.get_node({1, 1, 1}).param2, 3);
  EXPECT_GE(timeout({1, 1, 1}), 166);
  // Brighter than the plant's maxlight: it retries. (Stage nodes let light
  // through but not sunlight, so under the open sky they read 14: the base
  // plants' maxlight 14 lets them grow outdoors.)
  ASSERT_TRUE(farming.register_plant("mymod:shade", {.steps = 3, .minlight = 10, .maxlight = 13}));
  set({5, 0, 5}, "farming:soil_wet");
  set({5, 1, 5}, "mymod:shade_1");
  // Light 14 is just one above this plant's maxlight of 13. The bed has no roof, unlike those
  // built by the helper.
  ASSERT_EQ(world.get_light({5, 1, 5}), 14);
  fire({5, 1, 5});
  EXPECT_EQ(at({5, 1, 5}), "mymod:shade_1");
  EXPECT_GE(timeout({5, 1, 5}), 40);
  EXPECT_LE(timeout({5, 1, 5}), 80);
  set({5, 1, 5}, "farming:cotton_2");
  // The same cell and light now suit cotton, whose limit is 14: the upper bound is inclusive, and
  // light alone held the other plant back.
  fire({5, 1, 5});
  EXPECT_EQ(at({5, 1, 5}), "farming:cotton_3");
  // Too dark: it retries.
  plant({9, 1, 5}, "farming:cotton_2");
  // Closes the four sides and the top; the farmland closes the bottom.
  for (Pos side : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}, Pos{0, 1, 0}})
    set(Pos{9, 1, 5} + side, "default:stone");
  // A cell whose light cannot be read counts as 0 here.
  ASSERT_LT(world.get_light({9, 1, 5}).value_or(0), 13);
  fire({9, 1, 5});
  EXPECT_EQ(at({9, 1, 5}), "farming:cotton_2");
  // Dry farmland: retries whatever the light.
  plant({9, 1, 1}, "farming:cotton_2", "farming:soil");
  fire({9, 1, 1});
  EXPECT_EQ(at({9, 1, 1}), "farming:cotton_2");
  // The upper bound of 80 lies below the 166 that follows growth, so this is the short retry wait.
  EXPECT_LE(timeout({9, 1, 1}), 80);
  // The last step reaches the ripe stage, which has no timer.
  plant({13, 1, 1}, "farming:cotton_7");
  fire({13, 1, 1});
  EXPECT_EQ(at({13, 1, 1}), "farming:cotton_8");
  // Stage 8 has no next plant, so nothing is left to wait for.
  EXPECT_FALSE(world.get_timer({13, 1, 1}));
}

TEST_F(Plants, GrowthStopsOnANodeWithoutDefinition) {
  plant({1, 1, 1}, "farming:wheat_2");
  write_stored_name(world, {1, 1, 1}, "gone:plant");
  ASSERT_EQ(at({1, 1, 1}), "gone:plant");
  // The direct call does not depend on whether a timer would still fire for a name without a
  // definition.
  farming.grow_plant({1, 1, 1}, 300);
  EXPECT_EQ(at({1, 1, 1}), "gone:plant");
  // The ripe stage: nothing happens either.
  plant({3, 1, 1}, "farming:wheat_8");
  // The helper started a timer, which would otherwise still be there for the last check and hide
  // whether grow_plant set a new one.
  world.stop_timer({3, 1, 1});
  farming.grow_plant({3, 1, 1}, 300);
  EXPECT_FALSE(world.get_timer({3, 1, 1}));
}

TEST_F(Plants, HarvestDrops) {
  std::map<std::string, int> first, ripe;
  const int digs = 4000;
  for (int i = 0; i < digs; ++i) {
    for (const ItemStack& s : world.node_drops(Node{"farming:wheat_1", 0, 3})) first[s.name()] += s.count();
    int wheat = 0, seeds = 0;
    for (const ItemStack& s : world.node_drops(Node{"farming:wheat_8", 0, 3})) {
      ripe[s.name()] += s.count();
      (s.name() == "farming:wheat" ? wheat : seeds) += s.count();
    }
    // Both first entries of the ripe stage have rarity 1, so every single dig must give at least
    // one wheat and one seed.
    ASSERT_GE(wheat, 1);
    ASSERT_GE(seeds, 1);
  }
  // Stage 1: 1/8 + 1/16 of a wheat per dig on average, likewise seeds.
  EXPECT_NEAR(first["farming:wheat"] / double(digs), 3.0 / 16, 0.03);
  EXPECT_NEAR(first["farming:seed_wheat"] / double(digs), 3.0 / 16, 0.03);
  // One sure wheat plus a second one half of the time makes 1.5 a dig. Over 4000 digs the average
  // strays by about 0.008, far less than the tolerance.
  EXPECT_NEAR(ripe["farming:wheat"] / double(digs), 1.5, 0.05);
}

TEST_F(Plants, GrassesDropWheatSeedsOneTimeInFiveAndNeverBoth) {
  std::map<std::string, int> got;
  const int digs = 5000;
  for (int i = 0; i < digs; ++i) {
    auto drops = world.node_drops(Node{"default:grass_3", 0, 0});
    // Exactly one stack per dig means that a seed replaces the grass and never comes on top of it.
    ASSERT_EQ(drops.size(), 1u);
    got[drops[0].name()]++;
  }
  // This has to come before the lookups with [] below, which would add missing names to the map
  // and change its size.
  EXPECT_EQ(got.size(), 2u);
  EXPECT_NEAR(got["farming:seed_wheat"] / double(digs), 0.2, 0.03);
  // The two names together account for every dig, so nothing else was dropped.
  EXPECT_EQ(got["default:grass_1"] + got["farming:seed_wheat"], digs);
  got.clear();
  // An empty drop list would make at(0) throw, so this also checks that each dig gives something.
  for (int i = 0; i < digs; ++i) got[world.node_drops(Node{"default:junglegrass", 0, 0}).at(0).name()]++;
  EXPECT_NEAR(got["farming:seed_cotton"] / double(digs), 0.125, 0.03);
}

TEST_F(Plants, ProductsRecipesAndFuels) {
  CraftRegistry& crafts = server.api().crafts();
  // Builds a grid row by row; a null cell becomes an empty stack, which keeps the other items in
  // their positions.
  auto grid = [](std::vector<const char*> cells, int width) {
    CraftGrid g;
    g.width = width;
    for (const char* c : cells) g.items.push_back(c ? ItemStack(c) : ItemStack());
    return g;
  };
  const char* w = "farming:wheat";
  const char* c = "farming:cotton";
  // Four wheat make flour in any arrangement, but nine make 3 straw, and each straw gives 3 wheat
  // back, so that round trip loses nothing. The string recipe stands in the middle column.
  const std::pair<CraftGrid, const char*> rows[] = {
      {grid({w, w, nullptr, w, w, nullptr, nullptr, nullptr, nullptr}, 3), "farming:flour"},
      {grid({w, nullptr, w, nullptr, w, nullptr, w, nullptr, nullptr}, 3), "farming:flour"}, // shapeless
      {grid({c, c, nullptr, c, c, nullptr, nullptr, nullptr, nullptr}, 3), "wool:white"},
      {grid({nullptr, c, nullptr, nullptr, c, nullptr, nullptr, nullptr, nullptr}, 3), "farming:string 2"},
      {grid({w, w, w, w, w, w, w, w, w}, 3), "farming:straw 3"},
      {grid({"farming:straw"}, 1), "farming:wheat 3"},
  };
  for (const auto& [g, out] : rows) EXPECT_EQ(crafts.craft(g).item.to_string(), out);
  CraftResult bread = crafts.cook(ItemStack("farming:flour"));
  EXPECT_EQ(bread.item.to_string(), "farming:bread");
  EXPECT_DOUBLE_EQ(bread.time, 15);
  // A time of 0 means that the item does not burn: the stairs and slabs cut from straw are no fuel
  // although straw itself is.
  const std::pair<const char*, double> fuels[] = {
      {"farming:straw", 3}, {"farming:wheat", 1}, {"farming:cotton", 1}, {"farming:string", 1},
      {"farming:hoe_wood", 5}, {"stairs:stair_straw", 0}, {"stairs:slab_straw", 0},
      {"stairs:stair_inner_straw", 0}, {"stairs:stair_outer_straw", 0},
  };
  for (const auto& [item, time] : fuels) EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack(item)).time, time) << item;
  const ItemDef& straw = server.def("farming:straw");
  // The negative percentage lessens fall damage, so landing on straw hurts 30 percent less.
  EXPECT_EQ(straw.group("fall_damage_add_percent"), -30);
  EXPECT_FALSE(straw.is_ground_content);
  EXPECT_EQ(server.def("stairs:stair_straw").description, "Straw Stair");
  EXPECT_EQ(server.def("stairs:slab_straw").description, "Straw Slab");
  EXPECT_EQ(server.def("farming:flour").groups, (Groups{{"food_flour", 1}, {"flammable", 1}}));
  EXPECT_EQ(server.def("farming:string").groups, (Groups{{"flammable", 2}}));
}
