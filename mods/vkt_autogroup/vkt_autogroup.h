#pragma once
// Dig-time groups from node hardness: the table "vkt_autogroup". Its one pass
// covers only the nodes registered before it, so it loads after every module
// that registers nodes.

namespace vk {

class Api;

void load_vkt_autogroup(Api& api);

// For a module that registers a creative hand: once every module has loaded,
// the hand in force digs every node of a dig-time group at once, by the
// all-zero `creativetimes` (nothing without this module).
void give_the_hand_creative_dig_times(Api& api);

} // namespace vk
