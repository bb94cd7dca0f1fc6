/*
 * Starts the engine by hand with a changed module list, to see how the stairs module reacts while
 * loading. One test takes away a module that supplies source blocks and expects an error, the
 * other adds a small module that registers a slab without a double description.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "mods/vkt_stairs/vkt_stairs_table.h"
#include "mods/vktx_stairs/vktx_stairs.h"
#include "vkt_stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// The list is taken by value, so the caller's list stays as it is and the remaining modules keep
// their order.
std::vector<ModuleDef> without(std::vector<ModuleDef> list, const std::string& name) {
  std::erase_if(list, [&](const ModuleDef& m) { return m.name == name; });
  return list;
}

} // namespace

TEST(VktStairsLoad, AMissingSourceStopsLoadingAndNamesTheMaterialAndTheSource) {
  TestServer ts(VktStairsTest::options({}));
  const std::vector<ModuleDef> list = without(all_modules(), "vkt_colorblocks");
  try {
    ts.engine().start(list, load_order_rules());
    // FAIL returns from the test and does not throw by default, so the handler below sees only
    // errors from start.
    FAIL() << "the server started half-loaded";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("concrete_white"), std::string::npos) << what;
    EXPECT_NE(what.find("vkt_colorblocks:concrete_white"), std::string::npos) << what;
  }
}

TEST(VktStairsLoad, ADoubleSlabWithoutItsOwnDescriptionGetsOneAndAWarning) {
  TestServer ts(VktStairsTest::options({}));
  std::vector<ModuleDef> list = all_modules();
  list.push_back({"stand_in", [](Api& api) {
                    api.modules().table<VktStairs>("vkt_stairs")->register_slab(
                        "test", "", StairLook{}, "Test Slab");
                  }});
  ts.engine().start(list, load_order_rules());
  EXPECT_EQ(ts.def("vkt_stairs:slab_test_double").description, "Double Test Slab");
  EXPECT_TRUE(ts.log.contains(
      "[stairs] No explicit description for double slab 'vkt_stairs:slab_test_double' added. Using auto-generated "
      "description."));
  // The hardness key is absent altogether, not set to 0.
  EXPECT_FALSE(ts.def("vkt_stairs:slab_test").custom.contains("_vkt_hardness"));
}
