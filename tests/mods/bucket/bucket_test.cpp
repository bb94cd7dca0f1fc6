/*
 * Runs the bucket module on a test server and checks what taking and placing liquids does to the
 * stack in hand, the node, the log and the events. The fixture builds a new server for a test,
 * lays the floor and seats alice. Tests then write nodes directly into the world, but act through
 * the same text commands for using and placing, so the module's own callbacks decide the outcome.
 * State is read back from the engine, not from the replies of those commands.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"
#include "mods/bucket/bucket_table.h"
#include "support/test_server.h"

namespace vk::test {
namespace {

// A stone floor at y = -1 with the bucket modules; alice stands at
// (0, 0.4, -2) with the given stack in her first slot.
struct BucketWorld : ::testing::Test {
  // Empty until SetUp has run; the helpers below dereference it without a check.
  std::unique_ptr<TestServer> s;

  void SetUp() override {
    s = std::make_unique<TestServer>(TestServerOptions{
        .modules = std::vector<std::string>{"player_api", "default", "creative", "bucket"},
        .settings = {{"mg_name", "singlenode"}}});
    // The box is emerged before the floor is laid in it. A fatal failure here ends SetUp, and
    // GoogleTest then skips the test body.
    ASSERT_EQ(s->cmd("emerge -16,-16,-16 15,15,15")["ok"], true);
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 8; ++z) set({x, -1, z}, "default:stone");
    ASSERT_EQ(s->cmd("join alice")["ok"], true);
    s->cmd("pos alice 0,0.4,-2");
    s->cmd("wield alice 1");
  }
  // Writes straight to the world, so protection and placing callbacks play no part in the setup.
  void set(Pos p, const std::string& name) { s->engine().world.set_node(p, Node{name, 0, 0}); }
  std::string node(Pos p) { return s->engine().world.get_node(p).name; }
  Player& alice() { return *s->engine().players.get("alice"); }
  // An empty item name clears the slot, which the recipe test uses to make room for the crafted
  // bucket.
  void hold(const std::string& item) { s->cmd("setstack alice main 1 " + item); }
  // Reads the wielded stack, while hold() writes main slot 1. The two agree because SetUp wields
  // slot 1.
  std::string held() { return alice().wielded_item().to_string(); }
  // Slots are counted from 1 as in the setstack command, but the list counts from 0, hence the
  // subtraction.
  std::string slot(int i) { return alice().inventory().list("main")->get(i - 1).to_string(); }
  BucketTable& bucket() { return *s->api().modules().table<BucketTable>("bucket"); }
  // Fills slots 2 to 32 and leaves slot 1 for the stack under test, so that a second item finds no
  // free place.
  void fill_main() {
    for (int i = 2; i <= 32; ++i) s->cmd("setstack alice main " + std::to_string(i) + " default:dirt 99");
  }
  // Searches everything recorded since the events were last cleared, so clear them before the
  // action under test or an older violation may match.
  bool violation_at(Pos p) {
    for (const Json& e : s->events)
      if (e["event"] == "protection_violation" && e["player"] == "alice" && e["pos"] == Json::array({p.x, p.y, p.z}))
        return true;
    return false;
  }
};

TEST_F(BucketWorld, TheBucketsTheirLiquidsRecipeFuelAndAliases) {
  struct Row {
    const char* name;
    const char* description;
    const char* image;
    int stack;
    // The expected rating in the group: 1 for both kinds of water, 0 for the empty and the lava
    // bucket.
    int water_bucket;
  };
  for (Row r : {Row{"bucket:bucket_empty", "Empty Bucket", "bucket.png", 99, 0},
                Row{"bucket:bucket_water", "Water Bucket", "bucket_water.png", 1, 1},
                Row{"bucket:bucket_river_water", "River Water Bucket", "bucket_river_water.png", 1, 1},
                Row{"bucket:bucket_lava", "Lava Bucket", "bucket_lava.png", 1, 0}}) {
    const ItemDef& d = s->def(r.name);
    EXPECT_EQ(d.type, ItemType::craft);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.inventory_image, r.image);
    EXPECT_EQ(d.stack_max, r.stack);
    EXPECT_EQ(d.group("water_bucket"), r.water_bucket);
    EXPECT_TRUE(d.liquids_pointable);
  }
  for (auto [alias, target] : {std::pair{"bucket", "bucket:bucket_empty"}, {"bucket_water", "bucket:bucket_water"},
                               {"bucket_lava", "bucket:bucket_lava"}})
    EXPECT_EQ(s->cmd(std::string("itemdef ") + alias)["name"], target);
  const auto& liquids = bucket().liquids;
  EXPECT_EQ(liquids.size(), 6u);
  // Compares the two entries themselves, not their fields: the flowing and the source name must
  // lead to the same liquid.
  EXPECT_EQ(liquids.at("default:river_water_flowing"), liquids.at("default:river_water_source"));
  EXPECT_TRUE(liquids.at("default:river_water_source")->force_renew);
  EXPECT_FALSE(liquids.at("default:water_source")->force_renew);
  EXPECT_EQ(liquids.at("default:lava_flowing")->itemname, "bucket:bucket_lava");
  EXPECT_FALSE(s->engine().items.registered("vkt_core:water_source") && liquids.count("vkt_core:water_source"));

  CraftResult fuel = s->engine().crafts.fuel(ItemStack("bucket:bucket_lava"));
  EXPECT_EQ(fuel.time, 60);
  // Burning the lava bucket must give the empty bucket back.
  EXPECT_EQ(fuel.after, std::vector<ItemStack>{ItemStack("bucket:bucket_empty")});
  // On a grid three wide, slots 1, 3 and 5 are the two upper corners and the centre, a V shape.
  for (int i : {1, 3, 5}) s->cmd("setstack alice craft " + std::to_string(i) + " default:steel_ingot");
  hold("");
  EXPECT_EQ(s->cmd("craft alice")["crafted"], 1);
  EXPECT_EQ(slot(1), "bucket:bucket_empty");
}

TEST_F(BucketWorld, ASingleBucketTakesASourceAndPlacesItAgain) {
  set({0, 0, 0}, "default:water_source");
  hold("bucket:bucket_empty");
  s->cmd("use alice 0,0,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_water");
  // With no second source near it, the taken source leaves air.
  EXPECT_EQ(node({0, 0, 0}), "air");

  // On stone the source goes in front of the face; on a buildable node, into it.
  s->cmd("place alice 0,-1,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_empty");
  EXPECT_EQ(node({0, 0, 0}), "default:water_source");
  set({1, 0, 0}, "default:grass_1");
  hold("bucket:bucket_lava");
  s->cmd("place alice 1,0,0 +y");
  EXPECT_EQ(node({1, 0, 0}), "default:lava_source");
  EXPECT_EQ(held(), "bucket:bucket_empty");

  // Creative rights change nothing: the bucket empties.
  s->cmd("privs alice +creative");
  // The previous placing left an empty bucket in hand, so a full one is needed again.
  hold("bucket:bucket_water");
  s->cmd("place alice -1,-1,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_empty");
}

TEST_F(BucketWorld, FromAStackOneFilledBucketGoesToTheListOrDropsAtTheFeet) {
  set({0, 0, 0}, "default:water_source");
  set({1, 0, 0}, "default:water_source");
  hold("bucket:bucket_empty 5");
  s->cmd("use alice 0,0,0 +y");
  // One of the five empties is used up: four stay in hand and the filled one goes to the first
  // free slot, 2.
  EXPECT_EQ(held(), "bucket:bucket_empty 4");
  EXPECT_EQ(slot(2), "bucket:bucket_water");

  // This also overwrites the filled bucket in slot 2. Slot 1 still holds four empties, so the next
  // filled bucket has nowhere to go.
  fill_main();
  s->cmd("use alice 1,0,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_empty 3");
  Json objects = s->cmd("objects")["objects"];
  // Alice is an object too, so the dropped bucket is the second entry.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1]["item"], "bucket:bucket_water");
  EXPECT_NEAR(s->engine().entities.get(objects[1]["id"])->pos().y, 0, 1e-9) << "the feet at 0.4, rounded";
}

TEST_F(BucketWorld, RiverWaterRenewsBesideAnotherSourceAndOtherLiquidsNever) {
  struct Row {
    const char* liquid;
    Pos neighbour;
    const char* left;
  };
  // The first two rows set the reach: a source diagonally beside at (1,1,1) renews river water,
  // one two nodes away does not. The others show that water and lava leave air even with a direct
  // neighbour.
  for (Row r : {Row{"default:river_water_source", {1, 1, 1}, "default:river_water_source"},
                Row{"default:river_water_source", {2, 0, 0}, "air"},
                Row{"default:water_source", {1, 0, 0}, "air"}, Row{"default:lava_source", {0, 0, 1}, "air"}}) {
    // Clears the neighbour spots of the other rows; a source left from an earlier row could renew
    // the liquid and hide a wrong result.
    for (Pos p : {Pos{1, 1, 1}, Pos{2, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, 1}}) set(p, "air");
    set({0, 0, 0}, r.liquid);
    set(r.neighbour, r.liquid);
    hold("bucket:bucket_empty");
    s->cmd("use alice 0,0,0 +y");
    // The filled bucket differs by liquid, so it is enough here that the empty one was exchanged.
    EXPECT_NE(held(), "bucket:bucket_empty") << r.liquid;
    EXPECT_EQ(node({0, 0, 0}), r.left) << r.liquid << " beside " << pos_to_string(r.neighbour);
  }
}

TEST_F(BucketWorld, FlowingLiquidsAreNotTakenAndAFullSpotKeepsTheLiquid) {
  set({0, 0, 0}, "default:water_flowing");
  hold("bucket:bucket_empty");
  s->cmd("use alice 0,0,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_empty");
  EXPECT_EQ(node({0, 0, 0}), "default:water_flowing");

  set({0, 0, 0}, "default:stone");
  hold("bucket:bucket_water");
  s->cmd("place alice 0,-1,0 +y"); // stone pointed, stone in front
  EXPECT_EQ(held(), "bucket:bucket_water");
  EXPECT_EQ(node({0, 0, 0}), "default:stone");
}

TEST_F(BucketWorld, ProtectedGroundRefusesTakeAndPlaceWithTheLineAndAViolation) {
  set({0, 0, 0}, "default:water_source");
  // The area covers y 0 and not the floor at y -1. Pointing at the floor therefore shows that the
  // spot where the liquid would go is checked, not just the pointed node.
  s->cmd("protect -1,0,-1 1,0,1 bob");
  hold("bucket:bucket_empty");
  s->events.clear();
  s->cmd("use alice 0,0,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_empty");
  EXPECT_EQ(node({0, 0, 0}), "default:water_source");
  EXPECT_TRUE(s->log.contains("alice tried to take default:water_source at protected position (0,0,0) with a bucket"));
  EXPECT_TRUE(violation_at({0, 0, 0}));

  hold("bucket:bucket_lava");
  s->events.clear();
  s->cmd("place alice 1,-1,0 +y");
  EXPECT_EQ(held(), "bucket:bucket_lava");
  EXPECT_EQ(node({1, 0, 0}), "air");
  EXPECT_TRUE(s->log.contains("alice tried to place default:lava_source at protected position (1,0,0) with a bucket"));
  EXPECT_TRUE(violation_at({1, 0, 0}));

  // Called directly with no player, which a command cannot do. The log line must then name a mod
  // instead of a player.
  bucket().take(ItemStack("bucket:bucket_empty"), nullptr, PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(s->log.contains("A mod tried to take default:water_source at protected position (0,0,0)"));
}

TEST_F(BucketWorld, SeveralFilledBucketsEmptyOneAndKeepTheRest) {
  // Two in one stack, although the definition limits water buckets to 1, to reach the case where
  // the hand cannot simply turn into an empty bucket.
  hold("bucket:bucket_water 2");
  s->cmd("place alice 0,-1,0 +y");
  EXPECT_EQ(node({0, 0, 0}), "default:water_source");
  EXPECT_EQ(held(), "bucket:bucket_water");
  EXPECT_EQ(slot(2), "bucket:bucket_empty");
}

TEST_F(BucketWorld, AnObjectPointedAtIsPunchedWithAFullInterval) {
  EntityDef target;
  target.name = "test:target";
  // Stays -1 if no punch arrives and becomes -2 if one arrives without a puncher, without
  // capabilities or with another interval. Otherwise it holds the time passed to the punch.
  double seen = -1;
  target.on_punch = [&](Entity&, ObjectRef* puncher, double t, const ToolCapabilities* caps, std::optional<Vec3d>,
                        int) {
    seen = puncher && caps && caps->full_punch_interval == 1.0 ? t : -2;
    return true;
  };
  s->engine().entities.register_entity(target);
  ObjectPtr o = s->engine().entities.add_entity({0, 0.5, 0}, "test:target");
  hold("bucket:bucket_empty 3");
  EXPECT_EQ(s->cmd("punchobj alice " + std::to_string(o->id()))["ok"], true);
  EXPECT_EQ(seen, 1.0);
  EXPECT_EQ(held(), "bucket:bucket_empty 3");
}

} // namespace
} // namespace vk::test
