#pragma once
// Dig-time groups from node hardness: the table "vkt_autogroup". Its one pass
// covers only the nodes registered before it, so it loads after every module
// that registers nodes.

namespace vk {

class Api;

void load_vkt_autogroup(Api& api);

} // namespace vk
