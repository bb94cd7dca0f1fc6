#pragma once
// The chat command /spawnstruct and the console verbs `structure` and
// `structures`.

namespace vk {

class Api;
class VktStructures;

void register_spawnstruct(Api& api, VktStructures& structures);
void register_structure_verbs(Api& api, VktStructures& structures);

} // namespace vk
