#pragma once

namespace vk {

class Api;
// Cocoa pods on the sides of extended jungle trunks, ripening in three stages.
void load_vkt_cocoas(Api& api);

} // namespace vk
