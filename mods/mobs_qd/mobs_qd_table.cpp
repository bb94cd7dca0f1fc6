/*
 * Builds the module's shared table and answers its lookups: item() goes through item_names(),
 * which scans the item map in order, so the first entry with a key wins.
 */
#include "mods/mobs_qd/mobs_qd_table.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"

namespace vk {

namespace {

constexpr int64_t kSeedFactor = 5;

} // namespace

MobsQd::MobsQd(Api& api)
    : api_(api), random_(int64_t(std::floor(api.clock().wall_time())) * kSeedFactor) {
  // Empty functions rather than unset ones, because calling an unset std::function throws.
  tools.check_iron_golem_summon = [](const Pos&) {};
  tools.check_snow_golem_summon = [](const Pos&) {};
}

const std::vector<std::string>& MobsQd::item_names(const std::string& key) const {
  // Static, so that a miss can return a reference that outlives the call.
  static const std::vector<std::string> none;
  for (const ItemMapEntry& entry : items)
    if (entry.key == key) return entry.names;
  return none;
}

const std::string& MobsQd::item(const std::string& key) const {
  static const std::string none;
  const std::vector<std::string>& names = item_names(key);
  return names.empty() ? none : names.front();
}

bool MobsQd::is_item_variable_overridden(const std::string&) const { return false; }

MobsQd* find_mobs_qd(Api& api) { return api.modules().table<MobsQd>("mobs_qd"); }

} // namespace vk
