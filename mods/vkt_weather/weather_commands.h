#pragma once
// The chat commands /weather and /toggledownfall and the privilege
// `weather_manager` they need.
#include <cstdint>
#include <optional>
#include <string>

namespace vk {

class Api;
class VktWeather;

// /weather's parameter: the first run of ASCII letters and digits, then at
// most one blank, then a run of digits (clamped to the longest duration).
struct WeatherParam {
  std::string word;
  std::optional<int64_t> duration; // nothing when no digits follow
};
std::optional<WeatherParam> parse_weather_param(const std::string& param);

void register_weather_commands(Api& api, VktWeather& weather);

} // namespace vk
