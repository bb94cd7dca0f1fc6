#pragma once
// The console: one command a line, each answered by one JSON line
// ({"ok":true,...} or {"ok":false,"error":"..."}), with the events the
// command caused printed before the answer.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/serialize.h"
#include "engine/core/vec.h"

namespace vk {

struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The words of one command line, with typed readers that raise CommandError.
class CommandArgs {
public:
  explicit CommandArgs(std::string_view line);
  const std::string& command() const { return command_; }
  size_t count() const { return words_.size(); }
  bool has(size_t i) const { return i < words_.size(); }
  const std::string& word(size_t i, const char* what) const;
  std::optional<std::string> optional_word(size_t i) const;
  // Everything from word i to the end of the line, blanks kept ("" when absent).
  std::string rest(size_t i) const;
  Pos pos(size_t i, const char* what) const;
  Vec3d vec(size_t i, const char* what) const;
  double number(size_t i, const char* what) const;
  int64_t integer(size_t i, const char* what) const;

private:
  std::string line_;
  std::string command_;
  std::vector<std::string> words_;
  std::vector<size_t> starts_; // offset of each word in line_
};

class Console {
public:
  using Handler = std::function<Json(const CommandArgs&)>;

  // `usage` is the syntax after the verb, `summary` one line on what the verb
  // does and answers; `help` shows both.
  void add(const std::string& name, const std::string& usage, const std::string& summary, Handler handler);
  // Answers one line; nullopt for empty and comment lines.
  std::optional<Json> execute(std::string_view line);

  struct Description {
    std::string name, usage, summary;
    // The verb with its syntax: "give NAME ITEMSTRING".
    std::string syntax() const { return usage.empty() ? name : name + " " + usage; }
  };
  // Every verb, by name.
  std::vector<Description> commands() const;
  // One verb, or nullopt when there is no such verb.
  std::optional<Description> command(const std::string& name) const;
  // The answer to an unknown verb.
  static Json unknown_command(const std::string& name);

private:
  struct Entry {
    std::string usage, summary;
    Handler handler;
  };
  std::map<std::string, Entry> commands_;
};

Json ok_answer(Json fields = Json::object());
Json error_answer(const std::string& message);

} // namespace vk
