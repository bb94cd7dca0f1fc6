#pragma once
// The files of the module, loaded in this order by its entry file.

namespace vk {

class VktFarming;

void load_vkt_farming_soil(VktFarming& farming);
void load_vkt_farming_hoes(VktFarming& farming);
void load_vkt_farming_wheat(VktFarming& farming);
void load_vkt_farming_pumpkin(VktFarming& farming);
void load_vkt_farming_melon(VktFarming& farming);
void load_vkt_farming_carrots(VktFarming& farming);
void load_vkt_farming_potatoes(VktFarming& farming);
void load_vkt_farming_beetroot(VktFarming& farming);

} // namespace vk
