#pragma once
// The creature module: its configuration record (item map, spawn bands and
// lists), the items its drops name, the owner-teleport hook and the head
// nodes, and the spawn veto it gives the mob engine.

namespace vk {

class Api;

void load_mobs_qd(Api& api);

} // namespace vk
