#pragma once
// The inventory screens: the survival inventory form with its two-by-two
// craft view, the workbench, the close rule that empties the craft grid, the
// hotbar set-up at join, the nine-wide furnace and chest forms and the
// chest resize rule; in creative worlds the creative item browser. Other
// modules reach them through the global tables "inventory" and "crafting".

namespace vk {

class Api;

void load_crafting(Api& api);

} // namespace vk
