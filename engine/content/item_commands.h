#pragma once

namespace vk {

class Engine;

// Console commands about item definitions and the craft registry:
// itemdef, cook, fuel, craftresult.
void register_item_commands(Engine& engine);

} // namespace vk
