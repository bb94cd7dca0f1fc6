/*
 * Two chat commands that both end in VktWeather::change_weather, which decides whether a weather
 * name is known. The weather command first runs its text through parse_weather_param and turns a
 * duration into an absolute end time. The toggle needs no text and looks only at the current
 * state.
 */
#include "mods/vkt_weather/weather_commands.h"

#include <algorithm>
#include <cctype>

#include "engine/core/random.h"
#include "engine/core/translate.h"
#include "engine/players/chat.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

namespace {

const Translator S("vkt_weather");

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// bytes of non-ASCII text.
bool ascii_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::pair<bool, std::string> weather_command(VktWeather& weather, const std::string& param) {
  if (param.empty()) return {false, S("Error: No weather specified.")};
  auto parsed = parse_weather_param(param);
  if (!parsed) return {false, S("Error: Invalid parameters.")};
  // "clear" is only the spoken name of the state "none"; typing "none" works as well.
  std::string name = parsed->word == "clear" ? "none" : parsed->word;
  std::optional<int64_t> end_time;
  if (parsed->duration) {
    // A minus sign is not a digit, so "rain -5" parses without a duration and gets a random one;
    // this test catches "rain 0".
    if (*parsed->duration < 1) return {false, S("Error: Duration can't be less than 1 second.")};
    end_time = weather.game_seconds() + *parsed->duration;
  }
  if (weather.change_weather(name, end_time)) return {true, ""};
  return {false, S("Error: Invalid weather specified. Use “clear”, “rain”, “snow” or “thunder”.")};
}

std::pair<bool, std::string> toggledownfall_command(Api& api, VktWeather& weather) {
  if (weather.state != "none") return {weather.change_weather("none"), ""};
  // The draw 0 to 2 is an index into this list, so the range must change with its length.
  static const char* const kDownfalls[] = {"rain", "thunder", "snow"};
  return {weather.change_weather(kDownfalls[api.random().range(0, 2)]), ""};
}

} // namespace

std::optional<WeatherParam> parse_weather_param(const std::string& param) {
  auto word_start = std::find_if(param.begin(), param.end(), ascii_alnum);
  if (word_start == param.end()) return std::nullopt;
  // Digits belong to the word, so "rain600" is one unknown name, while "rain 600" gives "rain" and
  // 600.
  auto word_end = std::find_if_not(word_start, param.end(), ascii_alnum);
  WeatherParam out{std::string(word_start, word_end), std::nullopt};
  auto digits = word_end;
  // One blank at most is skipped: with two, the next character is no digit and the duration stays
  // empty.
  if (digits != param.end() && std::isspace(static_cast<unsigned char>(*digits))) ++digits;
  if (digits == param.end() || !ascii_digit(*digits)) return out;
  int64_t value = 0;
  // Clamping after each digit keeps value * 10 far inside 64 bits, however many digits are typed.
  for (auto it = digits; it != param.end() && ascii_digit(*it); ++it)
    value = std::min(VktWeather::kMaxDuration, value * 10 + (*it - '0'));
  out.duration = value;
  return out;
}

// The handlers keep references to api and weather, so both must outlive the registered commands.
void register_weather_commands(Api& api, VktWeather& weather) {
  api.players().register_privilege("weather_manager", S("Gives ability to control weather"), false);
  api.chat().register_chatcommand(
      "weather",
      {"(clear | rain | snow | thunder) [<duration>]", S("Changes the weather to the specified parameter."),
       {"weather_manager"},
       [&weather](const std::string&, const std::string& param) { return weather_command(weather, param); }});
  api.chat().register_chatcommand(
      "toggledownfall",
      {"", S("Toggles between clear weather and weather with downfall (randomly rain, thunderstorm or snow)"),
       {"weather_manager"},
       [&api, &weather](const std::string&, const std::string&) { return toggledownfall_command(api, weather); }});
}

} // namespace vk
