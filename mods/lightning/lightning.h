#pragma once
// A stand-in for the lightning effect: the table "lightning" that the
// thunderstorms of vkt_weather strike through.

namespace vk {

class Api;

void load_lightning(Api& api);

} // namespace vk
