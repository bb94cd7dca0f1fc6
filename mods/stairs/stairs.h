#pragma once
// The base stairs module: the table "stairs", the shapes of the base
// materials, and (with `enable_stairs_replace_abm`) the replacement of the
// upside-down placeholders of older worlds.

namespace vk {

class Api;

void load_stairs(Api& api);

} // namespace vk
