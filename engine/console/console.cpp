/*
 * Turns a line of text into a handler call and its outcome into a JSON answer. Console::execute
 * cleans the line, splits it with CommandArgs and looks the first word up among the handlers given
 * to add. The handler reads its arguments by index through the typed readers, which throw
 * CommandError on a missing or bad word. execute catches that and answers with the message and the
 * usage, so handlers need no error answers of their own for bad arguments.
 */
#include "engine/console/console.h"

#include "engine/core/text.h"
#include "engine/map/map_block.h"

namespace vk {

// Keeps the verb apart from the words: "give  bob stone" gives command give, words bob and stone,
// and starts 6 and 10. Index 0 is therefore the first argument.
CommandArgs::CommandArgs(std::string_view line) : line_(line) {
  size_t i = 0;
  bool first = true;
  while (i < line_.size()) {
    while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
    size_t b = i;
    while (i < line_.size() && line_[i] != ' ' && line_[i] != '\t') ++i;
    // Reached on trailing blanks, which would otherwise add an empty word.
    if (i == b) break;
    if (first) {
      command_ = line_.substr(b, i - b);
      first = false;
    } else {
      words_.push_back(line_.substr(b, i - b));
      starts_.push_back(b);
    }
  }
}

const std::string& CommandArgs::word(size_t i, const char* what) const {
  if (i >= words_.size()) throw CommandError(std::string("missing ") + what);
  return words_[i];
}

std::optional<std::string> CommandArgs::optional_word(size_t i) const {
  if (i >= words_.size()) return std::nullopt;
  return words_[i];
}

std::string CommandArgs::rest(size_t i) const {
  if (i >= words_.size()) return "";
  // Cut from the line instead of joined from the words, so double blanks inside a text survive.
  return std::string(trim(std::string_view(line_).substr(starts_[i])));
}

// Positions are refused where they enter: nothing outside the world is ever
// computed with, so neighbours and block positions stay far from the integer range.
Pos CommandArgs::pos(size_t i, const char* what) const {
  // word() throws when the argument is absent, so words_[i] in the messages below is in range.
  auto p = parse_pos(word(i, what));
  if (!p) throw CommandError(std::string("bad ") + what + " \"" + words_[i] + "\": expected X,Y,Z");
  if (!inside_world(*p)) throw CommandError(std::string(what) + " " + words_[i] + " lies outside the world");
  return *p;
}

Vec3d CommandArgs::vec(size_t i, const char* what) const {
  auto v = parse_vec(word(i, what));
  if (!v) throw CommandError(std::string("bad ") + what + " \"" + words_[i] + "\": expected X,Y,Z");
  if (!inside_world(*v)) throw CommandError(std::string(what) + " " + words_[i] + " lies outside the world");
  return *v;
}

double CommandArgs::number(size_t i, const char* what) const {
  auto d = parse_double(word(i, what));
  if (!d) throw CommandError(std::string("bad ") + what + " \"" + words_[i] + "\": expected a number");
  return *d;
}

int64_t CommandArgs::integer(size_t i, const char* what) const {
  auto n = parse_int(word(i, what));
  if (!n) throw CommandError(std::string("bad ") + what + " \"" + words_[i] + "\": expected a whole number");
  return *n;
}

void Console::add(const std::string& name, const std::string& usage, const std::string& summary, Handler handler) {
  // Adding a name again replaces its earlier entry.
  commands_[name] = {usage, summary, std::move(handler)};
}

std::optional<Json> Console::execute(std::string_view line) {
  // Bytes that are not UTF-8 are replaced where they enter, so that no name,
  // text or answer made from the line fails to encode later.
  const std::string cleaned = clean_utf8(line);
  std::string_view t = trim(cleaned);
  if (t.empty() || t.front() == '#') return std::nullopt;
  CommandArgs args(t);
  auto it = commands_.find(args.command());
  if (it == commands_.end()) return unknown_command(args.command());
  try {
    Json answer = it->second.handler(args);
    // An answer that carries its own "ok" passes unchanged, which lets a handler report failure
    // without throwing.
    if (answer.is_object() && answer.contains("ok")) return answer;
    return ok_answer(std::move(answer));
  } catch (const CommandError& e) {
    // Has to come before the std::exception handler, which would also catch a CommandError and
    // call it an internal error.
    return error_answer(std::string(e.what()) + " (usage: " + args.command() + " " + it->second.usage + ")");
  } catch (const std::exception& e) {
    return error_answer(std::string("internal error: ") + e.what());
  }
}

std::vector<Console::Description> Console::commands() const {
  std::vector<Description> out;
  for (const auto& [name, e] : commands_) out.push_back({name, e.usage, e.summary});
  return out;
}

std::optional<Console::Description> Console::command(const std::string& name) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) return std::nullopt;
  return Description{name, it->second.usage, it->second.summary};
}

Json Console::unknown_command(const std::string& name) { return error_answer("unknown command \"" + name + "\""); }

// Only the fields of an object are merged in; any other value, such as an array, leaves just "ok".
Json ok_answer(Json fields) {
  Json out = Json::object();
  out["ok"] = true;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) out[k] = v;
  return out;
}

Json error_answer(const std::string& message) {
  Json out = Json::object();
  out["ok"] = false;
  out["error"] = message;
  return out;
}

} // namespace vk
