#pragma once

namespace vk {

class Engine;

// The operator's protection boxes: protect, unprotect. They are kept in the
// world database and read back at start. The first box installs the world's
// protection handler (replacing any other); a refused dig or place is logged
// and printed as a `protection_violation` event.
void register_protection_commands(Engine& engine);

} // namespace vk
