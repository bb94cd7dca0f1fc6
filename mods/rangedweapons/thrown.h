#pragma once
// The thrown weapons: the javelin, seven shurikens and the clay brick as a
// throwing stone; their projectiles and the projectile look items.
namespace vk {

class Rangedweapons;

void register_thrown_weapons(Rangedweapons& rw);

} // namespace vk
