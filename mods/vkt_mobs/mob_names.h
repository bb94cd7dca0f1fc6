#pragma once
// Names that players give mobs (name tags, named spawn eggs).
#include <string>
#include <string_view>

namespace vk {

class Mob;

// The first 30 bytes of the text, cut back to the last whole character, with
// control characters and malformed bytes left out: any byte would reach
// every client that shows the tag.
std::string mob_name_text(std::string_view raw);

// Names the mob and shows the tag at once; a name kept from before a hurt
// (`nametag2`) no longer comes back over it.
void give_mob_name(Mob& mob, const std::string& name);

} // namespace vk
