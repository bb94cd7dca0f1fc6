#pragma once
// The global table "bucket": the liquids buckets carry, entered under both
// their source and their flowing node names (the same record), and the
// registration of a liquid with its filled bucket.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/content/item_def.h"

namespace vk {

class Api;

inline constexpr const char* kEmptyBucket = "bucket:bucket_empty";

struct LiquidRecord {
  std::string source;                 // the node taken and placed
  std::string flowing;
  std::optional<std::string> itemname; // the filled bucket; none when it cannot be taken
  // Taking a source leaves it in place while another source of it stands next to it.
  bool force_renew = false;
};

class BucketTable {
public:
  explicit BucketTable(Api& api) : api_(api) {}

  std::map<std::string, std::shared_ptr<const LiquidRecord>> liquids;

  // Enters the liquid under both names; with a filled item name, registers
  // that craft item (stack 1, pointing at liquids) with the place operation
  // that empties it.
  void register_liquid(const std::string& source, const std::string& flowing,
                       const std::optional<std::string>& itemname, const std::string& inventory_image,
                       const std::string& description, const Groups& groups = {}, bool force_renew = false);

  // The empty bucket's use operation and a filled bucket's place operation
  // (bucket_use.cpp).
  std::optional<ItemStack> take(ItemStack stack, ObjectRef* user, const PointedThing& pointed) const;
  ItemStack place(const LiquidRecord& liquid, ItemStack stack, ObjectRef* user, const PointedThing& pointed) const;

private:
  // True (logged and reported as a violation) when the position is protected against the user.
  bool refused(const Pos& pos, const std::string& user, const std::string& action) const;
  // Into the user's main list, else dropped at their feet on a whole-node height.
  void hand_over(ObjectRef* user, const ItemStack& stack) const;

  Api& api_;
};

} // namespace vk
