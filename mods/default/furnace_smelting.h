#pragma once
// The furnace's smelting loop and the status it shows. The loop works
// through any elapsed time in one call, so a furnace whose block was away
// for hours catches up at its first timer run: each pass ends where an item
// finishes, where the burning fuel ends or where the time is used up.
#include <string>

#include "engine/content/inventory.h"

namespace vk {

class CraftRegistry;
class ItemRegistry;

// The three times a furnace keeps in its node metadata, in seconds.
struct FurnaceTimes {
  double fuel_time = 0;      // how long the current fuel has burnt
  double fuel_totaltime = 0; // burn time of the current fuel; 0: not burning
  double src_time = 0;       // how long the current source item has cooked
};

struct FurnaceLists {
  InventoryList& src;  // 1 slot
  InventoryList& fuel; // 1 slot
  InventoryList& dst;  // output
};

// What the last pass found in the source slot.
struct SmeltResult {
  bool cookable = false;
  double cook_time = 0;
  bool src_empty = true;
};

// Burns fuel and cooks the source for `elapsed` seconds, as far as fuel,
// source and output room allow. Changes the times and the lists.
SmeltResult smelt(FurnaceTimes& times, const FurnaceLists& lists, double elapsed, const CraftRegistry& crafts,
                  const ItemRegistry& items);

struct FurnaceStatus {
  bool active = false; // fuel is burning
  int fuel_percent = 0;
  int item_percent = 0; // 0 to 100, as the forms take it
  std::string infotext;
};

// The state and hover text after a run; `fuel_empty` tells whether the fuel
// slot holds nothing.
FurnaceStatus furnace_status(const FurnaceTimes& times, const SmeltResult& result, bool fuel_empty);

} // namespace vk
