#pragma once
// Stand-ins for the base family's hand, tools, key item and torch, which the
// game expects from outside code: small definitions whose capabilities rate
// the base dig groups, and the dig-time groups of the extended nodes.

namespace vk {

class Api;

// The survival hand "", the picks, shovels, axes and swords of six
// materials, "default:key" and the torch in its floor, wall and ceiling forms.
void register_tools(Api& api);

} // namespace vk
