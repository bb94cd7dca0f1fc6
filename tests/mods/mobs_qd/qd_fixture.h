#pragma once
// The mob engine fixture with the creature module loaded after it, and a
// wall clock fixed before loading (it seeds the module's generator).
#include "mods/mobs_qd/mobs_qd_table.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {

inline TestServerOptions qd_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  TestServerOptions o = mob_options(std::move(settings));
  o.modules->push_back("mobs_qd");
  return o;
}

class QdTest : public MobTest {
protected:
  explicit QdTest(TestServerOptions options = qd_options()) : MobTest(std::move(options)) {}
  MobsQd& qd() { return found(find_mobs_qd(ts.api()), "the table \"mobs_qd\""); }
};

} // namespace vk::test
