#pragma once
// The extended family with farming, flowers, cocoa and the dyes over an empty
// world at noon, and a way to script the shared generator's next draws.
#include <tuple>
#include <vector>

#include "engine/core/random.h"
#include "mods/vkt_dye/vkt_dye_table.h"
#include "mods/vkt_farming/farming_fixture.h"

namespace vk::test {

// One draw of the shared generator: its range and the value it should give.
struct Draw {
  int min, max, value;
};

class BoneMealTest : public FarmingTest {
public:
  explicit BoneMealTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : FarmingTest(std::move(settings), {"vkt_flowers", "vkt_cocoas", "vkt_dye"}) {
    dye = ts.api().modules().table<VktDye>("vkt_dye");
  }
  // Seeds the shared generator so that its next draws give these values.
  void script(const std::vector<Draw>& draws) {
    SharedRandom& random = ts.api().random();
    for (uint64_t seed = 0; seed < 5'000'000; ++seed) {
      random.seed(seed);
      bool fits = true;
      for (const Draw& d : draws)
        if (random.range(d.min, d.max) != d.value) {
          fits = false;
          break;
        }
      if (fits) {
        random.seed(seed);
        return;
      }
    }
    ADD_FAILURE() << "no seed gives the scripted draws";
  }
  // The player right-clicks the face of `under` towards `above` with bone meal.
  ItemStack meal(Player& p, const Pos& under, const Pos& above, int count = 10) {
    return place(p, ItemStack("vkt_dye:white", count), under, above);
  }

  VktDye* dye = nullptr;
};

} // namespace vk::test
