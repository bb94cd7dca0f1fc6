#pragma once
// The fuel furnace: the idle node "default:furnace" and the burning node
// "default:furnace_active", which share one node timer that smelts for the
// time that has passed (unloaded time included) and swaps between the two.
// Their node metadata: the floats fuel_time, fuel_totaltime and src_time,
// the node form and the hover text, and the lists src (1), fuel (1) and
// dst (4, two wide).

namespace vk {

struct DefaultTable;

// Puts the two form builders into the table and registers both nodes. The
// nodes look the builders up in the table at every use.
void register_furnace(DefaultTable& table);

} // namespace vk
