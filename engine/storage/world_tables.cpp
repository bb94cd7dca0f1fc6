#include "engine/storage/world_tables.h"

#include <filesystem>

#include "engine/storage/sqlite_db.h"

namespace vk {

namespace {
// The tables that hold a world's data. The table of bad blocks (copies set
// aside) and the world table (unused) are made again when missing.
constexpr const char* kCoreTables[] = {"blocks", "records", "mod_storage"};
} // namespace

void check_world_tables(Database& db) {
  const char* missing = nullptr;
  bool any = false;
  for (const char* table : kCoreTables) {
    if (db.has_table(table)) any = true;
    else if (!missing) missing = table;
  }
  if (any && missing)
    throw DatabaseError(db.path() + " has no table \"" + missing +
                        "\": the world's data is damaged; restore the database from a backup, or move the world "
                        "folder aside to start a new world");
}

bool database_holds_world(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return false;
  struct DataTable {
    const char* name;
    const char* any_row;
  };
  static constexpr DataTable kDataTables[] = {{"blocks", "SELECT 1 FROM blocks LIMIT 1"},
                                              {"records", "SELECT 1 FROM records LIMIT 1"}};
  Database db(path);
  for (const DataTable& t : kDataTables)
    if (db.has_table(t.name) && Statement(db.handle(), t.any_row).step()) return true;
  return false;
}

} // namespace vk
