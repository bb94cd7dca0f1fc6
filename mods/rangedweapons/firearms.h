#pragma once
// The sixteen firearms, their five kinds of ammunition and the bullet
// projectiles.
namespace vk {

class Rangedweapons;

void register_firearms(Rangedweapons& rw);

} // namespace vk
