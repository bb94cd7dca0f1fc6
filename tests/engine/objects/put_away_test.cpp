// An entity that moves into a map block that is not loaded is put away:
// stored in that block when it was generated, removed when it never was or
// lies beyond the world limits.
#include <gtest/gtest.h>

#include "engine/objects/object_manager.h"
#include "support/test_server.h"

using namespace vk;

namespace {

struct PutAway : ::testing::Test {
  PutAway() {
    EntityDef d;
    d.name = "test:flyer";
    d.get_staticdata = [](Entity& self) { return self.field("tag", "").get<std::string>(); };
    d.on_activate = [](Entity& self, const std::string& state, double) { self.set_field("tag", state); };
    ts.api().objects().register_entity(d);
    EntityDef fleeting = d;
    fleeting.name = "test:fleeting";
    fleeting.initial_properties.static_save = false;
    ts.api().objects().register_entity(fleeting);
    ts.cmd("emerge 0,0,0 15,15,15"); // the generation chunk of blocks -2 to 2
  }
  std::vector<Entity*> of_type(const std::string& type) {
    std::vector<Entity*> out;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (Entity* e = entity_of(o); e && e->type_name() == type) out.push_back(e);
    return out;
  }
  test::TestServer ts{test::TestServerOptions{.modules = std::vector<std::string>{},
                                              .settings = {{"mg_name", "singlenode"}}}};
};

TEST_F(PutAway, IntoAStoredBlockTheEntityIsKeptThereUntilItLoads) {
  ASSERT_TRUE(ts.cmd("unload 24,8,8")["ok"].get<bool>());
  ObjectPtr flyer = ts.api().objects().add_entity({14, 8, 8}, "test:flyer", "kept");
  flyer->set_velocity({10, 0, 0});
  ObjectPtr fleeting = ts.api().objects().add_entity({14, 9, 8}, "test:fleeting", "lost");
  fleeting->set_velocity({10, 0, 0});
  ts.step(0.3);
  EXPECT_TRUE(flyer->removed());
  EXPECT_TRUE(fleeting->removed());
  EXPECT_EQ(ts.cmd("status")["loaded_blocks"], 124);
  ts.cmd("emerge 16,0,0 31,15,15");
  ASSERT_EQ(of_type("test:flyer").size(), 1u);
  EXPECT_EQ(of_type("test:flyer")[0]->field("tag"), "kept");
  EXPECT_GE(of_type("test:flyer")[0]->pos().x, 15.5); // in the block it moved into
  EXPECT_TRUE(of_type("test:fleeting").empty());
}

TEST_F(PutAway, IntoABlockNeverGeneratedOrBeyondTheLimitsItIsRemoved) {
  ObjectPtr up = ts.api().objects().add_entity({8, 46, 8}, "test:flyer", "up");
  ASSERT_TRUE(up);
  up->set_velocity({0, 10, 0});
  ts.step(0.3);
  EXPECT_TRUE(up->removed());
  ts.cmd("emerge 0,48,0 15,63,15");
  EXPECT_TRUE(of_type("test:flyer").empty());

  ts.cmd("emerge 30976,0,0 30999,15,15");
  ObjectPtr out = ts.api().objects().add_entity({30999, 8, 8}, "test:flyer", "out");
  ASSERT_TRUE(out);
  out->set_velocity({30, 0, 0}); // the block after 31007 lies beyond the limits
  ts.step(0.5);
  EXPECT_TRUE(out->removed());
  // Moving within a loaded block, or between loaded blocks, changes nothing.
  ObjectPtr inside = ts.api().objects().add_entity({2, 8, 8}, "test:flyer", "in");
  ASSERT_TRUE(inside);
  inside->set_velocity({10, 0, 0});
  ts.step(1.5);
  EXPECT_FALSE(inside->removed());
  EXPECT_GT(inside->pos().x, 16);
}

} // namespace
