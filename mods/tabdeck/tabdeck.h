#pragma once
// The tabbed page framework: modules contribute pages to the player's
// inventory form, shown under a tab header, with the framework's own
// three-by-three crafting page. Other modules reach it through the global
// table "tabdeck".

namespace vk {

class Api;

void load_tabdeck(Api& api);

} // namespace vk
