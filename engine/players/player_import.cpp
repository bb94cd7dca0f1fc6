/*
 * Moves player files from a folder into the world's record storage in two passes. The first copies
 * the texts and collects the paths, then one flush commits them all, and only after that are the
 * files renamed.
 */
#include "engine/players/player_import.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/players/player_store.h"
#include "engine/players/record_player_store.h"
#include "engine/storage/world_storage.h"

namespace vk {

namespace fs = std::filesystem;

void import_player_files(const std::string& folder, WorldStorage& storage, Log& log) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> imported;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    std::string name = path.stem().string();
    // A file already renamed to "NAME.json.imported" has the extension ".imported" and is passed
    // over here.
    if (path.extension() != ".json" || !valid_player_name(name) || !entry.is_regular_file(ec)) continue;
    auto text = read_file(path.string());
    if (!text) {
      log.error("Cannot read " + path.string() + "; it stays where it is and is tried again at the next start");
      continue;
    }
    // A record already in the database is newer: an earlier import stopped
    // before renaming the file.
    if (!storage.records().contains(RecordPlayerStore::kRecords, name))
      storage.records().set(RecordPlayerStore::kRecords, name, *text);
    imported.push_back(path);
  }
  if (imported.empty()) return;
  try {
    storage.flush();
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("cannot import the player files of ") + folder + ": " + e.what());
  }
  for (const auto& path : imported) {
    // After a failed rename the next start finds the record present and merely tries the rename
    // again.
    fs::rename(path, path.string() + ".imported", ec);
    if (ec) log.error("Cannot rename " + path.string() + " after importing it: " + ec.message());
  }
  log.action("Imported " + std::to_string(imported.size()) + " player records from " + folder);
}

} // namespace vk
