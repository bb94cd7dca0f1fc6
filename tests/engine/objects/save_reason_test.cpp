// The save operation learns why it is asked: a block unload, the shutdown,
// or a save round's crash-safety copy (from the `save` command too).
#include <gtest/gtest.h>

#include "engine/objects/object_manager.h"
#include "support/test_server.h"

using namespace vk;

namespace {

struct SaveReasons : ::testing::Test {
  SaveReasons() {
    EntityDef d;
    d.name = "test:recorder";
    // The reason has to be read inside the callback, while the save runs: after the unload,
    // save_reason() is back to crash_copy. Any reason other than unload and shutdown is recorded
    // as "copy".
    d.get_staticdata = [this](Entity&) {
      SaveReason why = ts->api().objects().save_reason();
      reasons.push_back(why == SaveReason::unload ? "unload" : why == SaveReason::shutdown ? "shutdown" : "copy");
      return std::string("{}");
    };
    ts->api().objects().register_entity(d);
    ts->cmd("emerge 0,0,0 15,15,15");
  }
  std::unique_ptr<test::TestServer> ts = std::make_unique<test::TestServer>(
      test::TestServerOptions{.modules = std::vector<std::string>{}, .settings = {{"mg_name", "singlenode"}}});
  std::vector<std::string> reasons;
};

TEST_F(SaveReasons, EachSaveTellsWhy) {
  ASSERT_EQ(ts->cmd("addentity 3,3,3 test:recorder")["ok"], true);
  ASSERT_EQ(ts->cmd("save")["ok"], true);
  ASSERT_EQ(ts->cmd("unload 3,3,3")["ok"], true);
  EXPECT_EQ(ts->api().objects().save_reason(), SaveReason::crash_copy) << "outside a save";
  // Loads the block again so that the entity is active at the shutdown; otherwise no "shutdown"
  // entry would follow.
  ts->cmd("emerge 3,3,3 3,3,3");
  ts->engine().shutdown();
  ASSERT_FALSE(reasons.empty());
  EXPECT_EQ(reasons.front(), "copy") << "the save command keeps a copy";
  // Copies are left out because their number is not fixed here. What remains is one save per real
  // ending, in order.
  std::vector<std::string> final_saves;
  for (const std::string& r : reasons)
    if (r != "copy") final_saves.push_back(r);
  EXPECT_EQ(final_saves, (std::vector<std::string>{"unload", "shutdown"}));
}

TEST_F(SaveReasons, UnloadRefusesABlockThatIsNotLoaded) {
  // The first position lies far from the blocks the fixture emerged; the second has two
  // coordinates instead of three.
  EXPECT_EQ(ts->cmd("unload 500,500,500")["ok"], false);
  EXPECT_EQ(ts->cmd("unload 1,2")["ok"], false);
}

} // namespace
