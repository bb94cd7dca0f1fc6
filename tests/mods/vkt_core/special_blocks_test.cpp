/*
 * Exercises the core mod's special nodes, from redstone ore and frosted ice to barriers, bone
 * blocks and top snow. Tests place nodes, then either call a callback taken from `def` or let
 * `ts.step` move time on, and check the map, the returned stack, hit points or the events recorded
 * in `ts.events`. Cells at y -29000 stand for the Nether and those at y -27000 for the End; these
 * have to be emerged before nodes are set there. Where a callback is called by hand, the test
 * first brings the map into the state that the callback expects.
 */
#include "core_fixture.h"
#include "engine/core/settings.h"
#include "engine/objects/item_entity.h"
#include "mods/vkt_util/vkt_util_table.h"

using namespace vk;

namespace {

class SpecialBlocks : public test::CoreTest {};

} // namespace

TEST_F(SpecialBlocks, RedstoneOreLightsWhenTouchedAndGoesDarkAfterItsTimer) {
  join();
  const Pos ore{0, 0, 0};
  set(ore, "vkt_core:stone_with_redstone");
  // The punch swaps the ore for its lit form and starts the countdown.
  def("vkt_core:stone_with_redstone").on_punch(ore, world().get_node(ore), nullptr, PointedThing::node(ore, {0, 1, 0}));
  EXPECT_EQ(name_at(ore), "vkt_core:stone_with_redstone_lit");
  ts.step(60);
  // Walking over it restarts the countdown.
  def("vkt_core:stone_with_redstone_lit").on_walk_over(ore, world().get_node(ore), nullptr);
  ts.step(60);
  // 120 seconds have passed since the punch but only 60 since the walk, so the ore is still lit.
  // Without the restart it would be dark by now, because the countdown ends between 60 and 70
  // seconds, as the next step shows.
  EXPECT_EQ(name_at(ore), "vkt_core:stone_with_redstone_lit");
  ts.step(10);
  EXPECT_EQ(name_at(ore), "vkt_core:stone_with_redstone");
}

TEST_F(SpecialBlocks, FrostedIceAgesAndMeltsIntoWater) {
  join();
  set({0, 0, 0}, "stand_in:lamp");
  set({1, 0, 0}, "vkt_core:frosted_ice_0");
  ts.step(1.6);
  EXPECT_EQ(name_at({1, 0, 0}), "vkt_core:frosted_ice_1"); // bright and alone: ages at each tick
  // Enough time for the three changes that are left: to age 2, to age 3 and then to water.
  ts.step(6);
  EXPECT_EQ(name_at({1, 0, 0}), "vkt_core:water_source");
}

TEST_F(SpecialBlocks, MeltingAgeThreeAgesItsNeighboursOnce) {
  set({0, 0, 0}, "vkt_core:frosted_ice_3");
  set({1, 0, 0}, "vkt_core:frosted_ice_0");
  set({0, 1, 0}, "vkt_core:frosted_ice_3");
  set({5, 0, 0}, "vkt_core:frosted_ice_0");
  // The caller hands over the cells that may age along with the melting one. The block at {5, 0,
  // 0} is left out and so has to keep its age.
  std::vector<Pos> cube{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  core->increase_age({0, 0, 0}, cube, true);
  EXPECT_EQ(name_at({0, 0, 0}), "vkt_core:water_source");
  // One age and no more: the block at {0, 1, 0} melts in the same call, but its melting does not
  // spread ageing a second time.
  EXPECT_EQ(name_at({1, 0, 0}), "vkt_core:frosted_ice_1");
  EXPECT_EQ(name_at({0, 1, 0}), "vkt_core:water_source");
  EXPECT_EQ(name_at({5, 0, 0}), "vkt_core:frosted_ice_0");

  const Pos nether{0, -29000, 0};
  world().emerge_area(nether, nether);
  set(nether, "vkt_core:frosted_ice_3");
  core->increase_age(nether, {nether}, true);
  // At this depth the same melting leaves air instead of water.
  EXPECT_EQ(name_at(nether), "air");
}

TEST_F(SpecialBlocks, DugIceLeavesWaterOnlyAboveSomething) {
  // The node is removed before the callback runs, since `after_dig_node` works on a cell that is
  // already empty and gets the old node as an argument.
  auto dig_ice = [&](const Pos& p) {
    world().remove_node(p);
    def("vkt_core:ice").after_dig_node(p, Node{"vkt_core:ice"}, NodeMeta{}, nullptr);
  };
  set({0, 0, 0}, "vkt_core:dirt");
  set({0, 1, 0}, "vkt_core:ice");
  dig_ice({0, 1, 0});
  EXPECT_EQ(name_at({0, 1, 0}), "vkt_core:water_source");
  set({3, 5, 0}, "vkt_core:ice");
  dig_ice({3, 5, 0});
  // Nothing but air lies below, so no water is left hanging there.
  EXPECT_EQ(name_at({3, 5, 0}), "air");
  set({4, 0, 0}, "vkt_core:void");
  set({4, 1, 0}, "vkt_core:ice");
  dig_ice({4, 1, 0});
  // The void node counts as nothing below, just as air does.
  EXPECT_EQ(name_at({4, 1, 0}), "air");
  // In the Nether band even ice on dirt leaves nothing; the End is like the overworld.
  for (const auto& [y, left] : {std::pair{-29000, "air"}, std::pair{-27000, "vkt_core:water_source"}}) {
    const Pos on_dirt{0, y, 0};
    // Loads just the two cells used: the dirt and the ice on it.
    world().emerge_area(on_dirt - Pos{0, 1, 0}, on_dirt);
    set(on_dirt - Pos{0, 1, 0}, "vkt_core:dirt");
    set(on_dirt, "vkt_core:ice");
    dig_ice(on_dirt);
    EXPECT_EQ(name_at(on_dirt), left) << y;
  }
  EXPECT_FALSE(def("vkt_core:packed_ice").after_dig_node); // packed ice never leaves water
}

TEST_F(SpecialBlocks, BedrockSurvivesBlastsAndIgnitesOnlyOnTopInTheEnd) {
  EXPECT_TRUE(def("vkt_core:bedrock").on_blast({0, 0, 0}, 10).empty());
  EXPECT_TRUE(def("vkt_core:barrier").on_blast({0, 0, 0}, 10).empty());
  set({0, 0, 0}, "vkt_core:bedrock");
  const ItemDef& bedrock = def("vkt_core:bedrock");
  // Outside the End the igniter goes on with its own fire.
  EXPECT_FALSE(bedrock.on_ignite(nullptr, PointedThing::node({0, 0, 0}, {0, 1, 0})));

  const Pos end{0, -27000, 0}, top = end + Pos{0, 1, 0};
  world().emerge_area(end - Pos{1, 1, 1}, end + Pos{1, 2, 1});
  set(end, "vkt_core:bedrock");
  EXPECT_FALSE(bedrock.on_ignite(nullptr, PointedThing::node(end, end + Pos{1, 0, 0}))); // a side face
  EXPECT_EQ(name_at(top), "air");
  // True tells the igniter that the click is dealt with, so it adds no fire of its own; the side
  // face above gave false and left the top cell alone.
  EXPECT_TRUE(bedrock.on_ignite(nullptr, PointedThing::node(end, top)));
  EXPECT_EQ(name_at(top), "vkt_fire:eternal_fire");
  // Removing the bedrock puts the eternal fire out.
  world().remove_node(end);
  EXPECT_EQ(name_at(top), "air");

  // A protected flame cell is reported and left to the igniter.
  set(end, "vkt_core:bedrock");
  std::vector<Pos> reported;
  // This handler calls every position protected, whoever asks.
  world().set_protection_handler([](const Pos&, const std::string&) { return true; });
  world().set_protection_reporter([&](const Pos& p, const std::string&) { reported.push_back(p); });
  EXPECT_FALSE(bedrock.on_ignite(nullptr, PointedThing::node(end, top)));
  // The report names the cell where the flame would go, not the bedrock that was clicked, and
  // comes exactly once.
  EXPECT_EQ(reported, std::vector<Pos>{top});
  EXPECT_EQ(name_at(top), "air");
}

TEST_F(SpecialBlocks, BarrierNeedsMaphackAndLayerNodesRefusePlacement) {
  Player& p = join();
  // The second player is there so that the particle's receiver list can show that it leaves
  // someone out.
  join("other");
  set({0, 0, 0}, "vkt_core:stone");
  set({3, 0, 0}, "stand_in:chest");
  // Picks the recorded events of one kind. `ts.events` is cleared before each action, so a count
  // covers that action alone.
  auto of_kind = [&](const std::string& kind) {
    std::vector<Json> out;
    for (const Json& e : ts.events)
      if (e.value("event", "") == kind) out.push_back(e);
    return out;
  };
  const PointedThing pt = PointedThing::node({0, 0, 0}, {0, 1, 0});
  const ItemDef& barrier = def("vkt_core:barrier");

  // Without the privilege a container still opens, with no message.
  ts.events.clear();
  // The container's own right click comes before the privilege check, which is why a player
  // without the privilege gets no refusal here.
  ItemStack left = barrier.on_place(ItemStack("vkt_core:barrier", 2), &p, PointedThing::node({3, 0, 0}, {3, 1, 0}));
  EXPECT_EQ(left.count(), 1); // the stand-in chest took one
  EXPECT_TRUE(of_kind("chat").empty());
  EXPECT_EQ(name_at({3, 1, 0}), "air");

  ts.events.clear();
  left = barrier.on_place(ItemStack("vkt_core:barrier", 2), &p, pt);
  // A refusal gives the whole stack back.
  EXPECT_EQ(left.count(), 2);
  EXPECT_EQ(name_at({0, 1, 0}), "air");
  auto chat = of_kind("chat");
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0]["player"], "sam");
  EXPECT_EQ(chat[0]["message"], "Placement denied. You need the \u201cmaphack\u201d privilege to place barriers.");

  // With it the barrier is placed and shows its placer alone one glowing particle.
  p.set_privileges({"maphack"});
  ts.events.clear();
  left = barrier.on_place(ItemStack("vkt_core:barrier", 2), &p, pt);
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(name_at({0, 1, 0}), "vkt_core:barrier");
  auto particles = of_kind("particle");
  ASSERT_EQ(particles.size(), 1u);
  // The list holds the placer and not the other player who joined.
  EXPECT_EQ(particles[0]["to"], Json::array({"sam"}));
  EXPECT_EQ(particles[0]["texture"], "vkt_core_barrier.png");
  EXPECT_EQ(particles[0]["glow"], 14);
  EXPECT_DOUBLE_EQ(particles[0]["size"].get<double>(), 8);
  EXPECT_DOUBLE_EQ(particles[0]["expirationtime"].get<double>(), 1);

  const std::pair<const char*, const char*> refused[] = {
      {"vkt_core:realm_barrier", "You can't just place a realm barrier by hand!"},
      {"vkt_core:void", "You can't just place the void by hand!"}};
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    ts.events.clear();
    left = def(name).on_place(ItemStack(name, 1), &p, PointedThing::node({0, 0, 0}, {1, 0, 0}));
    // The privilege granted above does not help with these two nodes: the item is kept and the
    // cell stays empty.
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(name_at({1, 0, 0}), "air");
    chat = of_kind("chat");
    ASSERT_EQ(chat.size(), 1u);
    // The text is wrapped in colour escapes, red before it and white after it, so the comparison
    // includes both.
    EXPECT_EQ(chat[0]["message"], "\x1b(c@#FF0000)" + std::string(message) + "\x1b(c@#FFFFFF)");
  }
}

TEST_F(SpecialBlocks, BoneBlockLiesAlongTheClickedAxis) {
  Player& p = join();
  set({0, 0, 0}, "vkt_core:stone");
  ItemStack left = def("vkt_core:bone_block").on_place(ItemStack("vkt_core:bone_block", 3), &p,
                                                       PointedThing::node({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(left.count(), 2);
  // A click on the +x face lays the block along x, which is stored as 12; a click on a top face
  // gives 0, upright.
  EXPECT_EQ(world().get_node({1, 0, 0}).param2, 12);
  def("vkt_core:bone_block").on_place(ItemStack("vkt_core:bone_block"), &p, PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(name_at({0, 1, 0}), "vkt_core:bone_block");
  EXPECT_EQ(world().get_node({0, 1, 0}).param2, 0);
  // Sneaking lays it down on a floor, along the direction the player looks.
  PlayerControls sneak;
  sneak.sneak = true;
  p.set_controls(sneak);
  p.set_look(0, 0); // along +z
  set({5, 0, 0}, "vkt_core:stone");
  def("vkt_core:bone_block").on_place(ItemStack("vkt_core:bone_block"), &p, PointedThing::node({5, 0, 0}, {5, 1, 0}));
  // The clicked face is the top, which would give 0 without sneaking; the look along +z turns it
  // to 6, along z.
  EXPECT_EQ(world().get_node({5, 1, 0}).param2, 6);
}

TEST_F(SpecialBlocks, CreativeModeKeepsPlacedItems) {
  // Set before the player joins and before any item is placed.
  ts.api().settings().set("creative_mode", "true");
  Player& p = join();
  set({0, 0, 0}, "vkt_core:stone");
  ItemStack left = def("vkt_core:bone_block").on_place(ItemStack("vkt_core:bone_block"), &p,
                                                       PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(left.count(), 1);
  // Snow goes on top of the bone block just placed, so this step depends on the first placement.
  left = def("vkt_core:snow").on_place(ItemStack("vkt_core:snow"), &p, PointedThing::node({0, 1, 0}, {0, 2, 0}));
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(name_at({0, 2, 0}), "vkt_core:snow");
}

TEST_F(SpecialBlocks, PlantPlacementFollowsItsCondition) {
  Player& p = join();
  VktUtil* util = ts.api().modules().table<VktUtil>("vkt_util");
  ASSERT_NE(util, nullptr);
  // The condition gets the cell the plant would go into. It answers whether the plant may stand
  // there and, optionally, the param2 to store; here that is sand directly below and the value 3.
  auto on_sand = util->generate_on_place_plant_function([this](const Pos& at, const Node&, const ItemStack&) {
    return std::pair<bool, std::optional<uint8_t>>{name_at(at - Pos{0, 1, 0}) == "vkt_core:sand", 3};
  });
  set({0, -1, 0}, "vkt_core:stone"); // the sand would fall when the plant is placed beside it
  set({0, 0, 0}, "vkt_core:sand");
  set({2, 0, 0}, "vkt_core:dirt");
  // Dirt fails the condition, so both items stay; on sand one of the two is used.
  EXPECT_EQ(on_sand(ItemStack("vkt_core:deadbush", 2), &p, PointedThing::node({2, 0, 0}, {2, 1, 0})).count(), 2);
  EXPECT_EQ(name_at({2, 1, 0}), "air");
  EXPECT_EQ(on_sand(ItemStack("vkt_core:deadbush", 2), &p, PointedThing::node({0, 0, 0}, {0, 1, 0})).count(), 1);
  EXPECT_EQ(name_at({0, 1, 0}), "vkt_core:deadbush");
  EXPECT_EQ(world().get_node({0, 1, 0}).param2, 3);
}

TEST_F(SpecialBlocks, CobwebSlowsLikeALiquidButNeverFlows) {
  join();
  set({0, 5, 0}, "vkt_core:cobweb");
  // Five seconds give a flowing liquid time to spread, so a cobweb that flowed would show up in a
  // neighbouring cell.
  ts.step(5);
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:cobweb");
  for (Pos d : {Pos{0, -1, 0}, Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}}) EXPECT_EQ(name_at(Pos{0, 5, 0} + d), "air");
  EXPECT_TRUE(def("vkt_core:frosted_ice_0").field<bool>("_doc_items_create_entry", false));
}

TEST_F(SpecialBlocks, LavaAndTheRealmBarrierHurtAndSlimeStopsFallDamage) {
  Player& p = join();
  const std::pair<const char*, int> cells[] = {
      {"vkt_core:lava_source", 8}, {"vkt_core:realm_barrier", 8}, {"vkt_core:water_source", 0}};
  for (const auto& [name, per_second] : cells) {
    SCOPED_TRACE(name);
    set({0, 1, 0}, name);
    set({0, 2, 0}, "air");
    ts.api().players().set_hp(p, 20);
    // Nodes are centred on whole coordinates, so feet at y 0.6 are just inside the cell at y 1,
    // which spans 0.5 to 1.5.
    p.set_pos({0, 0.6, 0});
    ts.step(1.0);
    // One second brings one hit: 20 - 8 = 12 for lava and the realm barrier. Water is the control
    // and takes nothing.
    EXPECT_EQ(p.hp(), 20 - per_second);
    world().remove_node({0, 1, 0});
  }
  ts.api().players().set_hp(p, 20);
  set({0, 0, 0}, "vkt_core:slimeblock");
  p.set_pos({0, 0.5, 0}); // standing on it
  // The same value is passed for slime and for stone, so the node underfoot is the only difference
  // between the two landings.
  ts.api().players().landed(p, 60);
  EXPECT_EQ(p.hp(), 20);
  set({0, 0, 0}, "vkt_core:stone");
  ts.api().players().landed(p, 60);
  EXPECT_LT(p.hp(), 20); // the same landing on stone hurts
}

TEST_F(SpecialBlocks, FrostedIceAgesByLightOnlyWhenNotCrowdedElseByAOneInThreeDraw) {
  const ItemDef& age0 = def("vkt_core:frosted_ice_0");
  // The share of ticks on which the age-0 block at `p` ages.
  auto ageing_share = [&](const Pos& p) {
    const int ticks = 900;
    int aged = 0;
    for (int i = 0; i < ticks; ++i) {
      // Back to age 0 before each tick, so that every round is a fresh draw and no block ages on
      // and melts.
      world().swap_node(p, Node{"vkt_core:frosted_ice_0"});
      // Calling the timer directly makes 900 ticks possible without stepping the server.
      age0.on_timer(p, VktCore::kFrostedIceTick);
      if (name_at(p) == "vkt_core:frosted_ice_1") ++aged;
    }
    return double(aged) / ticks;
  };
  // Bright (a lamp beside it) and with two frosted neighbours: every tick.
  const Pos lit{0, 0, 0};
  set(lit + Pos{0, 0, -1}, "stand_in:lamp");
  set(lit + Pos{1, 0, 0}, "vkt_core:frosted_ice_2");
  set(lit + Pos{-1, 0, 0}, "vkt_core:frosted_ice_2");
  // Confirms the setup before measuring: this cell has light 12 or more, while the dark one
  // further down has 11 or less.
  ASSERT_GE(world().get_light(lit).value_or(0), 12);
  EXPECT_DOUBLE_EQ(ageing_share(lit), 1.0);
  // A third frosted neighbour: only the draw, however bright.
  set(lit + Pos{0, 1, 0}, "vkt_core:frosted_ice_2");
  // With 900 draws at one in three the share has a standard deviation of about 0.016, so the
  // margin of 0.05 is a little over three of them.
  EXPECT_NEAR(ageing_share(lit), 1.0 / 3, 0.05);

  // Alone in the dark: only the draw.
  const Pos dark{10, -10, 10};
  // Fills a solid 3x3x3 cube and then swaps its centre for the ice, which shuts out the light and
  // leaves no frosted neighbour.
  fill(dark - Pos{1, 1, 1}, dark + Pos{1, 1, 1}, "vkt_core:stone");
  set(dark, "vkt_core:frosted_ice_0");
  ASSERT_LE(world().get_light(dark).value_or(0), 11);
  EXPECT_NEAR(ageing_share(dark), 1.0 / 3, 0.05);
}

TEST_F(SpecialBlocks, TopSnowFallsOffWhenItsSupportGoes) {
  set({0, 0, 0}, "vkt_core:stone");
  set({0, 1, 0}, "vkt_core:snow_3");
  world().remove_node({0, 0, 0});
  // The fall check is called by hand at the removed support, and it has to look at the node above
  // that position.
  world().check_for_falling({0, 0, 0}); // as after a dig
  EXPECT_EQ(name_at({0, 1, 0}), "air");
  std::vector<std::string> dropped;
  for (const auto& obj : ts.engine().entities.objects_in_radius({0, 1, 0}, 2))
    if (Entity* e = entity_of(obj)) dropped.push_back(item_entity::get_item(*e).to_string());
  // Comparing the whole list also requires that there is exactly one dropped stack, not four
  // single snowballs.
  EXPECT_EQ(dropped, std::vector<std::string>{"vkt_throwing:snowball 4"}); // level + 1
}
