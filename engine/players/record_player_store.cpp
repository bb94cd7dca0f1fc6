/*
 * Keeps player records in a record table, with unreadable ones under a second heading.
 */
#include "engine/players/record_player_store.h"

#include "engine/storage/record_table.h"

namespace vk {

std::optional<std::string> RecordPlayerStore::load(const std::string& name) { return records_.get(kRecords, name); }

bool RecordPlayerStore::save(const std::string& name, const std::string& text) {
  // A name without a record differs from the text too, so its first save is written.
  if (records_.get(kRecords, name) != text) records_.set(kRecords, name, text);
  return true;
}

void RecordPlayerStore::keep_aside(const std::string& name, const std::string& text) {
  std::string key = name;
  // Earlier copies are never overwritten: with "NAME" and "NAME.1" taken, "NAME.2" is used.
  for (int n = 1; records_.contains(kSetAside, key); ++n) key = name + "." + std::to_string(n);
  records_.set(kSetAside, key, text);
  records_.remove(kRecords, name);
}

} // namespace vk
