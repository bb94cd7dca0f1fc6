#pragma once
// The console verb `weather`: state, end time, game time, rain and the sky layers.

namespace vk {

class Api;
class VktWeather;

void register_weather_console(Api& api, VktWeather& weather);

} // namespace vk
