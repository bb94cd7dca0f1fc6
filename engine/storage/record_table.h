#pragma once
// Records of the world database by namespace and key (player data, player
// attributes and the like). Writes are held until the next save round and
// written in its transaction; reads see them at once.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vk {

class Database;
class Statement;

class RecordTable {
public:
  explicit RecordTable(Database& db);
  ~RecordTable();

  std::optional<std::string> get(const std::string& ns, const std::string& key);
  void set(const std::string& ns, const std::string& key, const std::string& value);
  void remove(const std::string& ns, const std::string& key);
  bool contains(const std::string& ns, const std::string& key) { return get(ns, key).has_value(); }
  // The keys of one namespace, sorted.
  std::vector<std::string> keys(const std::string& ns);

  // Writes the held changes inside the caller's transaction; clear them
  // once it has been committed.
  void write_changes();
  void clear_changes() { pending_.clear(); }
  bool changed() const { return !pending_.empty(); }

private:
  Database& db_;
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> pending_;
  struct Statements;
  std::unique_ptr<Statements> sql_;
};

} // namespace vk
