#pragma once
// The pieces of creative play, each installed by the module's load.
#include <functional>
#include <string>

#include "engine/content/item_def.h"
#include "engine/content/drops.h"

namespace vk {

class Api;

using CreativeTest = std::function<bool(const std::string& player_name)>;

// The hand of creative worlds: digs every base-family block in about 0.16 s.
ItemDef creative_hand();

// A place callback answer: keep the placed item for creative players; any
// other placer gets no answer.
void keep_stacks_of_creative_placers(Api& api, CreativeTest is_enabled_for);

// Creative diggers get each drop only when their main list lacks it; other
// digs go to `fallback`, the handler in force before.
NodeDropHandler gap_filling_drops(Api& api, CreativeTest is_enabled_for, NodeDropHandler fallback);

} // namespace vk
