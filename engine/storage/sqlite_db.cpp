/*
 * Wraps the SQLite C interface so that failures become DatabaseError and handles are released by
 * destructors. A statement is prepared once, then bound, stepped and reset for each use.
 * Transactions run on the database's connection and roll back unless commit succeeded.
 */
#include "engine/storage/sqlite_db.h"

#include <sqlite3.h>

#include "engine/core/files.h"

namespace vk {

namespace {

// Reads the connection's latest error, so it must come before any other call on that connection.
[[noreturn]] void raise(sqlite3* db, const std::string& what) {
  throw DatabaseError(what + ": " + sqlite3_errmsg(db));
}

} // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) raise(db, std::string("cannot prepare ") + sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) raise(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) raise(db_, "bind");
  return *this;
}

Statement& Statement::bind_text(int index, std::string_view value) {
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    raise(db_, "bind");
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view value) {
  // A zero-length blob still binds as a blob, not as NULL.
  if (sqlite3_bind_blob64(stmt_, index, value.empty() ? "" : value.data(), value.size(), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    raise(db_, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message is copied before the reset, which can replace it. After the throw the statement
  // can be stepped again, but its bindings are still set.
  std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw DatabaseError("statement failed: " + msg);
}

// Rows are discarded. When step throws, the reset here is not reached and the bindings remain.
void Statement::run() {
  while (step()) {
  }
  reset();
}

int64_t Statement::column_int(int col) const { return sqlite3_column_int64(stmt_, col); }

std::string Statement::column_text(int col) const {
  // The text is fetched before its length, because fetching may convert the value and change the
  // byte count. NULL becomes an empty string.
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
}

std::string_view Statement::column_blob(int col) const {
  auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
  return p ? std::string_view(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string_view();
}

void Statement::reset() {
  // SQLite keeps bindings across a reset; clearing them makes a parameter left unbound next time
  // NULL instead of the previous value.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Database::Database(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and has to be closed;
    // it is null only when memory ran out.
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw DatabaseError("cannot open " + path + ": " + msg);
  }
  // Waits up to 5000 milliseconds for another connection's lock before reporting busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws.
    sqlite3_close(db_);
    throw;
  }
}

// close_v2 finishes the close once any statement still alive is finalized.
Database::~Database() { sqlite3_close_v2(db_); }

void Database::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw DatabaseError(std::string(sql) + ": " + msg);
  }
}

bool Database::has_table(const std::string& name) {
  Statement find(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  find.bind_text(1, name);
  return find.step();
}

Transaction::Transaction(Database& db) : db_(db) {
  // SQLite goes on writing into a database file that was deleted or moved
  // away, and all of it would be lost at the close.
  if (db.path() != ":memory:" && !file_exists(db.path())) throw DatabaseError(db.path() + " is missing");
  // Takes the write lock at once, so a busy database shows up here and not halfway through the
  // writes.
  db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  // Calls SQLite directly and ignores the result, since an exception leaving a destructor would
  // end the program.
  if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Reached only if COMMIT succeeded; otherwise the destructor still rolls back.
  done_ = true;
}

} // namespace vk
