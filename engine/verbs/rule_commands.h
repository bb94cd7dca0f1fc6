#pragma once

namespace vk {

class Engine;

// The console's window into the periodic node rules: `rules` lists them,
// `rule LABEL X,Y,Z` runs one rule's action on a node now, so that scripts
// can drive rules whose chance would otherwise decide.
void register_rule_commands(Engine& engine);

} // namespace vk
