#pragma once
// Older worlds kept one file per player, "players/NAME.json". At start-up each
// such file without a record in the world database becomes the record; once
// the records are committed the files are renamed "NAME.json.imported", so
// the import runs once and the old files stay for whoever wants them.
#include <string>

namespace vk {

class Log;
class WorldStorage;

// Throws std::runtime_error when the records cannot be committed (nothing is
// renamed then, and the next start tries again).
void import_player_files(const std::string& folder, WorldStorage& storage, Log& log);

} // namespace vk
