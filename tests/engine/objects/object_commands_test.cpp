/*
 * Runs the text commands that add and list objects and checks their JSON replies. Types are
 * registered first, because the commands look them up by name.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

TEST(ObjectCommands, AddAndListEntitiesAndItems) {
  test::TestServer ts({.start = false});
  EntityDef def;
  def.name = "test:thing";
  ts.api().objects().register_entity(def);
  ItemDef dirt;
  dirt.name = "test:dirt";
  ts.api().items().register_item(dirt);

  Json added = ts.cmd("addentity 1,2,3 test:thing some state");
  ASSERT_TRUE(added["ok"]) << added;
  EXPECT_EQ(added["type"], "test:thing");
  Json item = ts.cmd("additem 5,2,3 test:dirt 4");
  ASSERT_TRUE(item["ok"]) << item;
  EXPECT_EQ(item["type"], "__builtin:item");

  Json all = ts.cmd("objects");
  ASSERT_EQ(all["objects"].size(), 2u);
  EXPECT_EQ(all["objects"][0]["pos"], "(1,2,3)");
  // The item is 4 nodes away along x, outside the radius of 1, so only the entity is listed.
  Json near = ts.cmd("objects 1,2,3 1");
  ASSERT_EQ(near["objects"].size(), 1u);
  EXPECT_EQ(near["objects"][0]["identity"], added["identity"]);

  // Covers an unknown type, an unreadable position, a missing item, a count that is no number, a
  // missing radius and a negative one.
  for (const char* bad : {"addentity 1,2,3 test:none", "addentity nowhere test:thing", "additem 1,2,3",
                          "additem 1,2,3 test:dirt lots", "objects 1,2,3", "objects 1,2,3 -4"}) {
    Json r = ts.cmd(bad);
    EXPECT_FALSE(r["ok"]) << bad;
    EXPECT_TRUE(r.contains("error")) << bad;
  }
}
