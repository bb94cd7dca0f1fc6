#pragma once
// The files of the End module, loaded in order by its entry.

namespace vk {

class Api;
class VktEnd;

void load_chorus_plant(Api& api, VktEnd& end);
void load_end_blocks(Api& api, VktEnd& end);
void load_ender_eye(Api& api);

} // namespace vk
