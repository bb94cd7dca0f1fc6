/*
 * Checks the carts module apart from its motion: the registered rails and cart item, recipes,
 * placing, boarding, pick-up and the saved state. Carts are made either by placing the item or by
 * the fixture's cart(), which adds the entity directly and can hand it a saved state. Clicks and
 * punches go through server commands, and the results are read from the entity's own data, the
 * player's attachment and the player_api table, which have to agree about who is riding.
 */
#include "carts_fixture.h"

#include "engine/content/registry.h"
#include "engine/core/string_warnings.h"

namespace vk::test {
namespace {

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
TEST_F(CartWorld, TheTableTheRailsTheItemAndTheirRecipes) {
  EXPECT_EQ(carts().speed_max, 7);
  EXPECT_EQ(carts().punch_speed_max, 5);
  EXPECT_EQ(carts().path_distance_max, 3);
  EXPECT_NE(carts().modpath.find("carts"), std::string::npos);
  // The number is looked up at run time, and the three rails must share it in their
  // connect_to_raillike group.
  const int rail_number = s->engine().items.raillike_group("rail");
  struct Row {
    const char* name;
    const char* description;
    const char* tile;
    // Empty for the plain rail, which sets no acceleration of its own; the other two carry the
    // rates that a cart gains or loses per second.
    std::optional<double> acceleration;
  };
  for (Row r : {Row{"carts:rail", "Rail", "carts_rail_straight.png", std::nullopt},
                Row{"carts:powerrail", "Powered Rail", "carts_rail_straight_pwr.png", 5},
                Row{"carts:brakerail", "Brake Rail", "carts_rail_straight_brk.png", -3}}) {
    const ItemDef& d = s->def(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.tiles.at(0), r.tile);
    EXPECT_EQ(d.tiles.size(), 4u);
    EXPECT_EQ(d.drawtype, DrawType::raillike);
    EXPECT_FALSE(d.walkable);
    // Compares the whole map, so an additional group fails as well as a missing one.
    EXPECT_EQ(d.groups, (Groups{{"dig_immediate", 2}, {"attached_node", 1}, {"rail", 1},
                                {"connect_to_raillike", rail_number}}));
    EXPECT_EQ(carts().railparams.at(r.name).acceleration, r.acceleration) << r.name;
  }
  EXPECT_EQ(s->cmd("itemdef default:rail")["name"], "carts:rail");
  const ItemDef& item = s->def("carts:cart");
  EXPECT_EQ(item.description, "Cart (Sneak+Click to pick up)");
  EXPECT_EQ(item.wield_image, "carts_cart_side.png");

  const EntityDef* type = s->engine().entities.find_type("carts:cart");
  ASSERT_NE(type, nullptr);
  EXPECT_FALSE(type->initial_properties.physical);
  EXPECT_EQ(type->initial_properties.mesh, "carts_cart.b3d");

  join("alice");
  // Crafts once from nine names in row order and returns the resulting stack, or an empty string
  // if nothing was crafted.
  auto craft = [&](std::vector<std::string> grid) {
    // An empty name clears its slot, so nothing left from the previous recipe stays in the grid.
    for (int i = 0; i < 9; ++i)
      s->cmd("setstack alice craft " + std::to_string(i + 1) + (grid[i].empty() ? "" : " " + grid[i]));
    // Frees the first main slot, where the result is read from afterwards.
    s->cmd("setstack alice main 1");
    return s->cmd("craft alice")["crafted"] == 1 ? player("alice").inventory().list("main")->get(0).to_string()
                                                 : std::string();
  };
  const std::string st = "default:steel_ingot", w = "default:wood";
  // The three rail recipes differ just in the centre slot: empty, mese crystal or coal lump.
  EXPECT_EQ(craft({st, w, st, st, "", st, st, w, st}), "carts:rail 18");
  EXPECT_EQ(craft({st, w, st, st, "default:mese_crystal", st, st, w, st}), "carts:powerrail 18");
  EXPECT_EQ(craft({st, w, st, st, "default:coal_lump", st, st, w, st}), "carts:brakerail 18");
  EXPECT_EQ(craft({st, "", st, st, st, st, "", "", ""}), "carts:cart");
}
VK_GCC_STRING_FALSE_POSITIVES_ON

TEST_F(CartWorld, ACartGoesOnAPointedRailOrARailInFrontAndNowhereElse) {
  // Rails lie at x 0 to 3, so x -1 is bare stone for the last case below.
  track(0, 3);
  join("alice", {1, 1, 0});
  s->cmd("setstack alice main 1 carts:cart 3");
  // Leaves just the events of the placing for the sound check.
  s->events.clear();
  Json r = s->cmd("place alice 0,0,0 +y");
  EXPECT_EQ(r["item"], "carts:cart 2");
  // The radius of 0.1 keeps alice and carts on other rails out of the result.
  Json objects = s->cmd("objects 0,0,0 0.1")["objects"];
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]["name"], "carts:cart");
  bool heard = false;
  for (const Json& e : s->events)
    if (e["event"] == "sound" && e["name"] == "default_place_node_metal") heard = e["gain"] == 0.5;
  EXPECT_TRUE(heard);

  // The stone at (1,-1,0) is pointed at from above, so the rail at (1,0,0) is in front. The stack
  // goes from 2 to 1.
  EXPECT_EQ(s->cmd("place alice 1,-1,0 +y")["item"], "carts:cart") << "the rail in front of the stone";
  EXPECT_EQ(s->cmd("objects 1,0,0 0.1")["objects"].size(), 1u);
  // Still one cart in hand, since (-1,0,0) has no rail.
  EXPECT_EQ(s->cmd("place alice -1,-1,0 +y")["item"], "carts:cart") << "no rail: nothing happens";

  s->cmd("privs alice +creative");
  // The last cart is placed and yet stays in hand, because alice is now creative.
  EXPECT_EQ(s->cmd("place alice 2,0,0 +y")["item"], "carts:cart");
  EXPECT_EQ(s->cmd("objects 2,0,0 0.1")["objects"].size(), 1u);
}

TEST_F(CartWorld, ASneakPunchPicksTheCartUpEjectingItsDriver) {
  track(0, 3);
  join("alice");
  join("bob");
  s->cmd("setstack bob main 1");
  const uint64_t id = cart();
  click("alice", id);
  ASSERT_EQ(own(id)["driver"], "alice");
  ASSERT_EQ(player("alice").attachment().parent, id);
  EXPECT_TRUE(find_player_api(s->api())->player_attached["alice"]);
  // The key stays down for the rest of the test, so the later punch by the creative bob is a sneak
  // punch too.
  s->cmd("controls bob sneak=1");
  punch("bob", id);
  EXPECT_EQ(s->engine().entities.get(id), nullptr);
  EXPECT_EQ(main_count("bob", "carts:cart"), 1);
  // A parent of 0 means that the player is attached to nothing.
  EXPECT_EQ(player("alice").attachment().parent, 0u);
  EXPECT_FALSE(find_player_api(s->api())->player_attached["alice"]);

  s->cmd("privs bob +creative");
  punch("bob", cart());
  EXPECT_EQ(main_count("bob", "carts:cart"), 1) << "a creative player gets no second cart";
  const Json objects = s->cmd("objects")["objects"];
  for (const Json& o : objects) EXPECT_NE(o.value("name", std::string()), "carts:cart") << "but it is gone";
}

TEST_F(CartWorld, BoardingAndLeaving) {
  track(0, 3);
  join("alice");
  join("bob");
  const uint64_t id = cart();
  click("alice", id);
  // The cart already has a driver, so bob's click changes nothing for either player.
  click("bob", id);
  EXPECT_EQ(own(id)["driver"], "alice");
  EXPECT_EQ(player("bob").attachment().parent, 0u);
  EXPECT_EQ(find_player_api(s->api())->get_animation(player("alice")).animation, "stand");
  // A second click by the driver is the way off; it must clear the driver, the attachment and the
  // player_api flag together.
  click("alice", id);
  EXPECT_FALSE(own(id).contains("driver"));
  EXPECT_EQ(player("alice").attachment().parent, 0u);
  EXPECT_FALSE(find_player_api(s->api())->player_attached["alice"]);

  click("alice", id);
  s->cmd("leave alice");
  EXPECT_FALSE(own(id).contains("driver")) << "the rider-detached operation clears the driver";
}

TEST_F(CartWorld, TheSavedStateKeepsOnlyAValidRailTypeAndDirection) {
  struct Row {
    const char* state;
    std::optional<int> railtype;
    Pos old_dir;
  };
  // The two fields are judged separately: a bad railtype is dropped while the valid direction
  // beside it stays. Text that is not a JSON object, or is empty, gives no railtype and the
  // direction (1,0,0).
  for (Row r : {Row{R"({"railtype":1,"old_dir":{"x":0,"y":0,"z":-1}})", 1, {0, 0, -1}},
                Row{R"({"railtype":"x","old_dir":{"x":0,"y":0,"z":-1}})", std::nullopt, {0, 0, -1}},
                Row{R"({"railtype":2,"old_dir":{"x":5,"y":0,"z":0}})", 2, {1, 0, 0}},
                Row{R"({"railtype":1.5})", std::nullopt, {1, 0, 0}},
                Row{R"({"old_dir":{"x":0.5,"y":0,"z":0}})", std::nullopt, {1, 0, 0}},
                Row{"return {railtype = 1}", std::nullopt, {1, 0, 0}}, Row{"[1,2]", std::nullopt, {1, 0, 0}},
                Row{"", std::nullopt, {1, 0, 0}}}) {
    const uint64_t id = cart({0, 0, 0}, r.state);
    EXPECT_EQ(state(id).railtype, r.railtype) << r.state;
    EXPECT_EQ(state(id).old_dir, r.old_dir) << r.state;
  }
  // The direction differs from the (1,0,0) of a cart without state, so a value lost in saving
  // would show.
  const uint64_t id = cart({0, 0, 0}, R"({"railtype":1,"old_dir":{"x":0,"y":-1,"z":1}})");
  const std::string saved = s->engine().entities.find_type("carts:cart")->get_staticdata(entity(id));
  const uint64_t back = cart({0, 0, 0}, saved);
  EXPECT_EQ(state(back).railtype, 1);
  EXPECT_EQ(state(back).old_dir, (Pos{0, -1, 1}));
}

} // namespace
} // namespace vk::test
