#pragma once
// A thin owner of one SQLite connection and its prepared statements. Values
// only ever reach SQL as bound parameters.
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vk {

struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Statement {
public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1. Text and blobs are copied by SQLite.
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, double value);
  Statement& bind_text(int index, std::string_view value);
  Statement& bind_blob(int index, std::string_view value);
  // true while a row is available; throws on errors.
  bool step();
  // Runs the statement to completion and resets it.
  void run();
  int64_t column_int(int col) const;
  std::string column_text(int col) const;
  std::string_view column_blob(int col) const; // valid until the next step or reset
  void reset();

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
  // Opens or creates the file (":memory:" for a database in memory), in WAL
  // mode with synchronous NORMAL.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const char* sql); // fixed statements only
  bool has_table(const std::string& name);
  sqlite3* handle() { return db_; }
  const std::string& path() const { return path_; }
  bool in_memory() const { return path_ == ":memory:"; }
  // Held around every write on this connection. A database in memory has
  // only this one connection, which its block writer thread shares.
  std::mutex& write_lock() { return write_lock_; }

private:
  sqlite3* db_ = nullptr;
  std::string path_;
  std::mutex write_lock_;
};

// One transaction: committed by commit(), rolled back when left otherwise.
class Transaction {
public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();

private:
  Database& db_;
  bool done_ = false;
};

} // namespace vk
