#pragma once
// The fifteen base dyes: each made from a flower of its colour, black also
// from coal and violet from blueberries, and the mixing recipes.
namespace vk {

class Api;

void load_dye(Api& api);

} // namespace vk
