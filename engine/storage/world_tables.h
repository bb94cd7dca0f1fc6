#pragma once
// Tells an existing world database from a new one. Every database this
// program made holds the tables of blocks, records and module storage from
// its first start; one that holds some of them but not all has lost data,
// and making the missing table anew would start the map or every player
// afresh without a word.
#include <string>

namespace vk {

class Database;

// Throws DatabaseError naming the first missing table when the database
// holds some of the core tables but not all (none: a new database).
void check_world_tables(Database& db);

// Whether the database file holds map blocks or records: the data of a world
// that was played. False for a missing or empty file; throws DatabaseError
// when the file cannot be read as a database.
bool database_holds_world(const std::string& path);

} // namespace vk
