/*
 * Sets up the bucket table at load time and registers the craft items that work on it. Using an
 * empty bucket leads to BucketTable::take, which looks the pointed node up in the liquids map.
 * Placing a filled one leads to BucketTable::place with the record its item was registered with.
 * The callbacks hold a reference or pointer to the table, so it must outlive the registered items.
 */
#include "mods/bucket/bucket.h"

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/bucket/bucket_table.h"

namespace vk {

namespace {

struct LiquidRow {
  const char* source;
  const char* flowing;
  const char* itemname;
  const char* image;
  const char* description;
  Groups groups;
  bool force_renew;
};

const LiquidRow kLiquids[] = {
    {.source = "default:water_source", .flowing = "default:water_flowing", .itemname = "bucket:bucket_water",
     .image = "bucket_water.png", .description = "Water Bucket", .groups = {{"water_bucket", 1}},
     .force_renew = false},
    {.source = "default:river_water_source", .flowing = "default:river_water_flowing",
     .itemname = "bucket:bucket_river_water", .image = "bucket_river_water.png",
     .description = "River Water Bucket", .groups = {{"water_bucket", 1}}, .force_renew = true},
    {.source = "default:lava_source", .flowing = "default:lava_flowing", .itemname = "bucket:bucket_lava",
     .image = "bucket_lava.png", .description = "Lava Bucket", .groups = {}, .force_renew = false},
};

} // namespace

void BucketTable::register_liquid(const std::string& source, const std::string& flowing,
                                  const std::optional<std::string>& itemname, const std::string& inventory_image,
                                  const std::string& description, const Groups& groups, bool force_renew) {
  // Both map keys and the place callback share this record. Registering the same names again
  // replaces the map entries, while the earlier filled bucket keeps placing from its own record.
  auto record = std::make_shared<const LiquidRecord>(LiquidRecord{source, flowing, itemname, force_renew});
  liquids[source] = record;
  liquids[flowing] = record;
  // A liquid without a filled item stays in the map, but take then punches its source instead of
  // lifting it.
  if (!itemname) return;
  ItemDef item;
  item.name = *itemname;
  item.description = description;
  item.inventory_image = inventory_image;
  item.stack_max = 1;
  item.liquids_pointable = true;
  item.groups = groups;
  item.on_place = [this, record](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return place(*record, std::move(stack), user, pointed);
  };
  api_.items().register_craftitem(std::move(item));
}

void load_bucket(Api& api) {
  BucketTable& bucket = api.modules().set_table("bucket", std::make_shared<BucketTable>(api));
  api.crafts().add(CraftRecipe::shaped(kEmptyBucket, {{"default:steel_ingot", "", "default:steel_ingot"},
                                                      {"", "default:steel_ingot", ""}}));
  ItemDef empty;
  empty.name = kEmptyBucket;
  empty.description = "Empty Bucket";
  empty.inventory_image = "bucket.png";
  // Empty buckets stack, so take has to deal with a count above 1; filled ones are limited to 1.
  empty.stack_max = 99;
  empty.liquids_pointable = true;
  empty.on_use = [&bucket](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return bucket.take(std::move(stack), user, pointed);
  };
  api.items().register_craftitem(std::move(empty));
  // This goes through the same public call that other modules use to add a liquid.
  for (const LiquidRow& l : kLiquids)
    bucket.register_liquid(l.source, l.flowing, std::string(l.itemname), l.image, l.description, l.groups,
                           l.force_renew);

  api.items().register_alias("bucket", kEmptyBucket);
  api.items().register_alias("bucket_water", "bucket:bucket_water");
  api.items().register_alias("bucket_lava", "bucket:bucket_lava");
  // The replacement pair gives the empty bucket back, so burning the lava doesn't use up the
  // steel.
  api.crafts().add(CraftRecipe::fuel("bucket:bucket_lava", 60, {{"bucket:bucket_lava", kEmptyBucket}}));
}

} // namespace vk
