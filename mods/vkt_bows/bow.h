#pragma once
// The bow items and drawing: hold the place button to draw in three
// stages, release it to shoot.
namespace vk {

class VktBows;

void register_bow_items(VktBows& bows);
// The hold and release handlers, the step, join and leave callbacks.
void register_bow_callbacks(VktBows& bows);

} // namespace vk
