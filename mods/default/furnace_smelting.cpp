#include "mods/default/furnace_smelting.h"

#include <algorithm>
#include <cmath>

#include "engine/content/inventory_ops.h"
#include "engine/craft/craft_registry.h"

namespace vk {

namespace {

// The whole percent `part` makes of `whole`, rounded down. The times are sums
// of many step lengths, so 10 s of 40 can arrive as 9.999999999999998: a
// value within a millionth of a percent below a whole number counts as it.
// The times also come from stored metadata, where a damaged one may lie far
// beyond its end; anything over 100 % reads as 101, which is all the texts
// need, and never overflows the whole number.
int whole_percent(double part, double whole) {
  return int(std::clamp(std::floor(part / whole * 100 + 1e-6), 0.0, 101.0));
}

// A time this close to its end counts as there: adding the rest of a step
// may fall an ulp short of the end, which would cost an extra pass and show
// 99 % for a finished item.
constexpr double kNearEnd = 1e-9;

double settle(double value, double end) { return std::abs(end - value) < kNearEnd ? end : value; }

ItemStack first_of(const std::vector<ItemStack>& list) { return list.empty() ? ItemStack() : list.front(); }

} // namespace

SmeltResult smelt(FurnaceTimes& t, const FurnaceLists& lists, double elapsed, const CraftRegistry& crafts,
                  const ItemRegistry& items) {
  SmeltResult r;
  double remaining = elapsed;
  bool again = false;
  do {
    again = false;
    const ItemStack source = lists.src.get(0);
    r.src_empty = source.empty();
    const CraftResult cooked = crafts.cook(source);
    r.cook_time = cooked.time;
    r.cookable = cooked.time != 0;

    // The step ends at the end of the burning fuel and of the cooking item.
    // It never goes below 0, even when the item was swapped mid-cook for one
    // that cooks faster than the progress already made.
    double step = std::min(remaining, t.fuel_totaltime - t.fuel_time);
    if (r.cookable) step = std::min(step, cooked.time - t.src_time);
    step = std::max(step, 0.0);

    if (t.fuel_time < t.fuel_totaltime) {
      t.fuel_time = settle(t.fuel_time + step, t.fuel_totaltime);
      if (r.cookable) {
        t.src_time = settle(t.src_time + step, cooked.time);
        if (t.src_time >= cooked.time) {
          // Without room the item waits, finished, and so does the fuel.
          if (room_for_item(lists.dst, cooked.item, items)) {
            add_item(lists.dst, cooked.item, items);
            lists.src.set(0, first_of(cooked.after));
            t.src_time -= cooked.time;
            again = true;
          }
        } else {
          again = true;
        }
      }
      // Fuel burning with nothing to cook just burns for this step.
    } else {
      // No fuel burning: light the next one only when something waits.
      if (r.cookable) {
        const CraftResult burnt = crafts.fuel(lists.fuel.get(0));
        if (burnt.time == 0) {
          t.fuel_totaltime = 0;
          t.src_time = 0; // the half-cooked item's progress is lost
        } else {
          lists.fuel.set(0, first_of(burnt.after));
          t.fuel_totaltime = burnt.time;
          again = true;
        }
      } else {
        t.fuel_totaltime = 0;
        t.src_time = 0;
      }
      t.fuel_time = 0;
    }
    remaining -= step;
  } while (remaining > 0 && again);

  if (r.src_empty) t.src_time = 0;
  return r;
}

FurnaceStatus furnace_status(const FurnaceTimes& t, const SmeltResult& r, bool fuel_empty) {
  FurnaceStatus s;
  std::string item_text;
  if (r.cookable) {
    const int percent = whole_percent(t.src_time, r.cook_time);
    item_text = percent > 100 ? "100% (output full)" : std::to_string(percent) + "%";
    s.item_percent = std::clamp(percent, 0, 100);
  } else {
    item_text = r.src_empty ? "Empty" : "Not cookable";
  }
  std::string fuel_text;
  s.active = t.fuel_totaltime != 0;
  if (s.active) {
    s.fuel_percent = whole_percent(t.fuel_time, t.fuel_totaltime);
    fuel_text = std::to_string(s.fuel_percent) + "%";
  } else {
    fuel_text = fuel_empty ? "Empty" : "0%";
  }
  s.infotext = std::string("Furnace ") + (s.active ? "active" : "inactive") + "\n(Item: " + item_text +
               "; Fuel: " + fuel_text + ")";
  return s;
}

} // namespace vk
