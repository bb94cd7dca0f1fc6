#pragma once
// Records of the world database by namespace and key (player data, player
// attributes and the like). Writes are held until the next save round and
// written in its transaction; reads see them at once.
#include <cstdint>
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

  // The held changes (nullopt: removed), kept until a write of them is committed.
  using Changes = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;
  const Changes& changes() const { return pending_; }
  // Writes changes inside the caller's transaction, on any connection.
  static void write(Database& db, const Changes& changes);
  // Drops the held changes that a committed write stored as they are now.
  void committed(const Changes& written);
  // Moves at every change.
  uint64_t edits() const { return edits_; }

private:
  Database& db_;
  Changes pending_;
  uint64_t edits_ = 0;
  struct Statements;
  std::unique_ptr<Statements> sql_;
};

} // namespace vk
