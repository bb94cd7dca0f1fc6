#pragma once
// Player records in the world database, so that they are written in the same
// transaction as the map blocks and module storage of a save round. A record
// set aside is kept, byte for byte, under "players_bad" ("NAME", "NAME.1"...).
#include "engine/players/player_store.h"

namespace vk {

class RecordTable;

class RecordPlayerStore : public PlayerStore {
public:
  static constexpr const char* kRecords = "players";
  static constexpr const char* kSetAside = "players_bad";

  explicit RecordPlayerStore(RecordTable& records) : records_(records) {}
  std::optional<std::string> load(const std::string& name) override;
  // Holds the record for the next round; an unchanged record is not written again.
  bool save(const std::string& name, const std::string& text) override;
  void keep_aside(const std::string& name, const std::string& text) override;

private:
  RecordTable& records_;
};

} // namespace vk
