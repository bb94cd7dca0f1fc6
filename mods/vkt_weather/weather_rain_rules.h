#pragma once
// The periodic node rules of rain: fire goes out, cauldrons fill and dry
// farmland gets wet, each only while it rains and under open sky.

namespace vk {

class Api;
class VktWeather;

void register_rain_rules(Api& api, VktWeather& weather);

} // namespace vk
