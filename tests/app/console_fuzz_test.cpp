// Thousands of hostile lines mutated from every verb that help lists, run
// against the program: every line gets one sound answer and nothing hangs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "support/process.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// A plausible value for each argument a usage names; unknown ones get "1".
const std::map<std::string, std::string> kSampleArguments = {
    {"NAME", "bob"},           {"X,Y,Z", "0,1,0"},     {"FACE", "+y"},
    {"HITX,HITY,HITZ", "0.5,1,0.5"},                   {"ITEMSTRING", "default:dirt 3"},
    {"COUNT", "2"},            {"LIST", "main"},       {"FROMLIST", "main"},
    {"TOLIST", "craft"},       {"INDEX", "1"},         {"FROMINDEX", "1"},
    {"TOINDEX", "2"},          {"KEY", "k"},           {"VALUE", "v"},
    {"SECONDS", "1"},          {"DTIME", "0.5"},       {"FRACTION", "0.5"},
    {"TIMEOFDAY", "0.5"},      {"RADIUS", "5"},        {"STATE", "{}"},
    {"PARAM2", "3"},           {"ID", "3"},            {"YAW", "90"},
    {"PITCH", "10"},           {"N", "10"},            {"TEXT", "hello /help"},
    {"FORMNAME", "x"},         {"KEY=VALUE", "a=b%20c"}, {"+PRIV|-PRIV", "+interact"},
    {"key=0|1", "jump=1"},     {"MODULE", "default"},  {"pos=X,Y,Z", "pos=0,2,0"},
    {"vel=X,Y,Z", "vel=1,0,0"}, {"yaw=R", "yaw=1.5"},  {"hp=N", "hp=5"},
    {"FIELD", "health"},       {"JSON", "5"},          {"CATEGORY", "nodes"},
    {"ENTRY", "default:dirt"}, {"DISTANCE", "16"},     {"CLIMB", "1"},
    {"DROP", "6"},
};

// Verbs added after this test was first written: they get a larger share of
// the mutated lines, and each must still be listed by help.
const char* const kNewerVerbs[] = {"setobj", "entityset", "punchobj", "rightclickobj", "invfields", "storage",
                                   "pattr",  "protect",   "boom",     "path",          "unload",    "helppage"};

const char* const kEdgeWords[] = {
    "0", "-0", "-1", "1e-20", "65535", "65536", "2147483647", "-2147483648", "2147483648",
    "9223372036854775807", "99999999999999999999", "1e300", "-1e300", "nan", "inf", "-inf",
    "0x10", "31000", "-31001", "2147483647,0,0", "0,-2147483648,0", "1e300,0,0", "31000,31000,31000",
    "nan,0,0", "1,2", "1,2,3,4", ",,", "",
};

const char* const kOddItems[] = {
    "default:dirt 65536", "default:dirt -1", "default:pick_steel 1 99999999", ":", "default:",
    ":dirt", "default:dirt 1 0 {\"a\":", "a b c d e", "default:dirt 99999999999999999999",
    "default:dirt 1 -5", "\"\"", "default:dirt 0", "unknown:thing 5",
};

// The usage's words with sample values: "NAME X,Y,Z [FACE]" -> "bob 0,1,0 +y".
std::string sample_line(const std::string& verb, const std::string& usage) {
  std::string line = verb;
  for (std::string_view word : split(usage, ' ')) {
    std::string w(word);
    w.erase(std::remove_if(w.begin(), w.end(), [](char c) { return c == '[' || c == ']'; }), w.end());
    if (w.ends_with("...")) w.resize(w.size() - 3);
    if (w.empty() || w == "/") continue;
    auto it = kSampleArguments.find(w);
    line += " " + (it != kSampleArguments.end() ? it->second : std::string("1"));
  }
  return line;
}

class Mutator {
public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}
  std::string mutate(std::string line) {
    for (int n = 1 + pick(3); n > 0; --n) line = once(std::move(line));
    // One line stays one line.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
  }

private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <class T, size_t N> const T& any(const T (&items)[N]) { return items[pick(int(N))]; }

  std::string once(std::string line) {
    std::vector<std::string> words;
    for (std::string_view w : split(line, ' ')) words.emplace_back(w);
    switch (pick(7)) {
    case 0: // a flipped bit
      if (!line.empty()) line[size_t(pick(int(line.size())))] ^= char(1 << pick(8));
      return line;
    case 1: // an edge number or odd word in place of an argument
      if (words.size() > 1) words[1 + size_t(pick(int(words.size()) - 1))] = any(kEdgeWords);
      break;
    case 2: // an edge number in one coordinate
      for (auto& w : words)
        if (std::count(w.begin(), w.end(), ',') == 2 && pick(2)) {
          auto parts = split(w, ',');
          std::string edge = any(kEdgeWords);
          int i = pick(3);
          w = (i == 0 ? edge : std::string(parts[0])) + "," + (i == 1 ? edge : std::string(parts[1])) + "," +
              (i == 2 ? edge : std::string(parts[2]));
        }
      break;
    case 3: // a NUL byte
      line.insert(size_t(pick(int(line.size()) + 1)), 1, '\0');
      return line;
    case 4: // cut short
      return line.substr(0, size_t(pick(int(line.size()) + 1)));
    case 5: // an odd item string as the rest of the line
      if (words.size() > 1) words.resize(1 + size_t(pick(int(words.size()) - 1)));
      words.push_back(any(kOddItems));
      break;
    default: // a word repeated many times
      if (!words.empty()) {
        std::string w = words[size_t(pick(int(words.size())))];
        for (int i = pick(200); i > 0; --i) words.push_back(w);
      }
      break;
    }
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
    return out;
  }

  std::mt19937 rng_;
};

// Lines the console answers: not blank and not a comment.
bool answered(const std::string& line) {
  std::string_view t = trim(line);
  return !t.empty() && t.front() != '#';
}

// Left out: a line that ends the program, and legitimate long work that the
// per-line limits already bound (steps of more than 100 s of game time).
bool kept(const std::string& line) {
  CommandArgs a(trim(line));
  if (a.command() == "quit") return false;
  if (a.command() == "step" && a.has(0)) {
    auto seconds = parse_double(a.word(0, "SECONDS"));
    if (seconds && *seconds > 100) return false;
  }
  return true;
}

TEST(ConsoleFuzz, EveryMutatedLineGetsOneSoundAnswer) {
  test::TempDir dir;
  const std::vector<std::string> base = {"--world", dir.file("w"), "--manual-clock", "--set", "mg_name=singlenode"};
  test::ProgramResult help = test::run_voxelkit(base, "help\nquit\n", 60);
  ASSERT_EQ(help.status, 0) << help.err;
  const Json commands = help.out_lines().at(0)["commands"];
  ASSERT_GE(commands.size(), 40u);

  std::vector<std::string> templates;
  std::set<std::string> newer_seen;
  for (const Json& c : commands) {
    std::string entry = c.get<std::string>();
    size_t space = entry.find(' ');
    std::string verb = entry.substr(0, space);
    if (verb == "quit") continue;
    std::string sample = sample_line(verb, space == std::string::npos ? "" : entry.substr(space + 1));
    const bool newer = std::find(std::begin(kNewerVerbs), std::end(kNewerVerbs), verb) != std::end(kNewerVerbs);
    if (newer) newer_seen.insert(verb);
    for (int copies = newer ? 4 : 1; copies > 0; --copies) templates.push_back(sample);
  }
  EXPECT_EQ(newer_seen.size(), std::size(kNewerVerbs)) << "a newer verb is missing from help";
  // Objects 1 and 2 are the players, 3 a mob and 4 a dropped item; a box
  // protects land from all but bob.
  std::vector<std::string> lines = {"join bob", "join alice", "emerge -32,-32,-32 31,31,31",
                                    "addentity 0,2,0 mobs_qd:silverfish", "additem 1,2,0 default:dirt 5",
                                    "protect 0,0,0 4,4,4 bob", "setnode 0,0,0 default:chest",
                                    "give bob default:dirt 10"};
  lines.insert(lines.end(), templates.begin(), templates.end());
  Mutator mutator(20260101);
  while (lines.size() < 4000) {
    std::string line = mutator.mutate(templates[lines.size() % templates.size()]);
    if (kept(line)) lines.push_back(line);
  }
  size_t expected = 1; // the final quit
  std::string input;
  for (const std::string& line : lines) {
    input += line + "\n";
    expected += answered(line);
  }
  input += "quit\n";

  test::ProgramResult r = test::run_voxelkit(base, input, 300);
  ASSERT_EQ(r.status, 0) << "status " << r.status << "\n" << r.err.substr(0, 4000);
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err.substr(0, 4000);
  size_t answers = 0;
  std::istringstream out(r.out);
  std::string printed;
  while (std::getline(out, printed)) {
    Json j = Json::parse(printed, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not JSON: " << printed.substr(0, 300);
    ASSERT_TRUE(j.is_object()) << printed.substr(0, 300);
    if (j.contains("event")) continue;
    ++answers;
    ASSERT_TRUE(j["ok"].is_boolean()) << printed.substr(0, 300);
    if (!j["ok"].get<bool>()) {
      EXPECT_TRUE(j["error"].is_string()) << printed.substr(0, 300);
    }
  }
  EXPECT_EQ(answers, expected);
}

} // namespace
