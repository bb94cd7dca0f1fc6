// The eye of ender: thrown toward the nearest registered stronghold, it
// flies for 2 s, idles for 1 s, then shatters or drops as an item.
#include <cmath>
#include <limits>
#include <string>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/core/translate.h"
#include "engine/modules/modules.h"
#include "engine/objects/entity.h"
#include "engine/objects/entity_def.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_end/vkt_end_files.h"
#include "mods/vkt_structures/vkt_structures.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {

// Names both the item and the flying entity. throw_eye uses it for either, so load_ender_eye has
// to register the two under this same name.
constexpr const char* kEye = "vkt_end:ender_eye";
// Added to the user's position, so the eye starts near the head and not at the feet.
constexpr double kEyeHeight = 1.5;
constexpr double kDirectReach = 25; // within this horizontal distance the eye flies straight at it
// Ages in seconds: flight below 2, idling from 2 up to 3, the end from 3 on.
constexpr double kStopAge = 2, kEndAge = 3;

// In creative mode a throw takes nothing from the stack and the eye always shatters at the end, so
// no extra item is left behind.
bool creative(Api& api) { return api.settings().get_bool("creative_mode", false); }

// Height is left out, so a stronghold deep below the player counts as near.
double horizontal_distance(const Vec3d& a, const Vec3d& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// The stronghold nearest to `origin` on the horizontal plane; the earlier one on a tie.
std::optional<Vec3d> nearest_stronghold(Api& api, const Vec3d& origin) {
  // Without the structures module there is no target, which throw_eye handles like a world without
  // strongholds.
  const VktStructures* structures = api.modules().table<VktStructures>("vkt_structures");
  if (!structures) return std::nullopt;
  std::optional<Vec3d> best;
  // Infinity lets the first entry win whatever its distance; an empty list leaves `best` unset.
  double best_distance = std::numeric_limits<double>::infinity();
  for (const StructureEntry& e : structures->get_registered_structures("stronghold")) {
    const double d = horizontal_distance(origin, to_real(e.pos));
    if (d < best_distance) {
      best_distance = d;
      best = to_real(e.pos);
    }
  }
  return best;
}

// The item's on_use. Without a user it returns nothing; otherwise it returns the stack to keep,
// one eye shorter only when an eye was really thrown or dropped outside creative mode.
std::optional<ItemStack> throw_eye(Api& api, ItemStack stack, ObjectRef* user) {
  if (!user) return std::nullopt;
  const Vec3d origin = user->pos() + Vec3d{0, kEyeHeight, 0};
  const VktWorlds* worlds = api.modules().table<VktWorlds>("vkt_worlds");
  // Without the worlds module each position counts as the overworld. In another dimension no
  // search is made, and the eye is handled as if no stronghold existed.
  const bool overworld = !worlds || worlds->pos_to_dimension(origin) == "overworld";
  const std::optional<Vec3d> target = overworld ? nearest_stronghold(api, origin) : std::nullopt;
  if (!target) {
    if (creative(api)) return stack;
    // Taken only when the dropped eye was made.
    if (api.actions().item_drop(ItemStack(kEye), user, user->pos()).empty()) stack.take(1);
    return stack;
  }
  const ObjectPtr eye = api.objects().add_entity(origin, kEye);
  // No entity, no cost: the eye is taken from the stack further down, after this test.
  if (!eye) return stack;
  // Near the target the eye heads for it in all three dimensions, up or down included, at a steady
  // 4 nodes/s, which is about 8 nodes in the 2 s of flight.
  if (horizontal_distance(origin, *target) <= kDirectReach) {
    eye->set_velocity(normalize(*target - origin) * 4);
  } else {
    // With the height set to 0 the direction is a horizontal unit vector; its length before that
    // is over 25, so there is no division by zero.
    const Vec3d d = normalize(Vec3d{target->x - origin.x, 0, target->z - origin.z});
    // Forward speed falls from 12 to 12 - 3 * 2 = 6 in 2 s, covering 24 - 6 = 18 nodes, less than
    // the 25 at which this branch starts, so the eye stops short of the target. Meanwhile it
    // climbs ever faster, from 3 to 11 nodes/s, by 6 + 8 = 14 nodes.
    eye->set_velocity({12 * d.x, 3, 12 * d.z});
    eye->set_acceleration({-3 * d.x, 4, -3 * d.z});
  }
  if (!creative(api)) stack.take(1);
  return stack;
}

// Shared by the step and the saving, so both see the same age; a field that holds no number counts
// as 0.
double age_of(const Entity& self) {
  const Json age = self.field("_age", 0.0);
  return age.is_number() ? age.get<double>() : 0.0;
}

void eye_step(Api& api, Entity& self, double dtime) {
  const double age = age_of(self) + dtime;
  self.set_field("_age", age);
  // Tested before kStopAge, because an age of 3 or more passes that test too.
  if (age >= kEndAge) {
    // One draw in five shatters the eye, the 20% that the item's help text promises; change the
    // two together.
    const bool shatters = api.random().range(1, 5) == 1 || creative(api);
    // Read before the entity is removed. The dropped item takes over the velocity, so it carries
    // on where the eye left off.
    const Vec3d pos = self.pos(), velocity = self.velocity();
    api.objects().remove(&self);
    if (shatters) return;
    if (const ObjectPtr item = add_item(api.objects(), pos, ItemStack(kEye))) item->set_velocity(velocity);
    return;
  }
  if (age >= kStopAge) {
    // The phase makes this braking happen once; otherwise the speed would be cut to a fifth on
    // each step. Sideways motion stops, and a climb of 11 nodes/s becomes 2.2, which the pull of
    // -3 turns into a slow fall of about 0.8 by the end of the idle second.
    if (self.field("_phase", 0) == 0) {
      self.set_field("_phase", 1);
      self.set_acceleration({0, -3, 0});
      self.set_velocity({0, 0.2 * self.velocity().y, 0});
    }
    return;
  }
  SharedRandom& r = api.random();
  ParticleDef p;
  // Offsets are -0.5, 0 or 0.5 sideways and -0.5 or 0 in height, so the trail does not start above
  // the eye.
  p.pos = self.pos() + Vec3d{0.5 * r.range(-1, 1), 0.5 * r.range(-1, 0), 0.5 * r.range(-1, 1)};
  // Scaled by 0.1 below: up to 0.1 nodes/s sideways and 0 to 3 downward.
  const int u = r.range(-1, 1), w = r.range(-30, 0), v = r.range(-1, 1);
  p.velocity = {0.1 * u, 0.1 * w, 0.1 * v};
  p.expirationtime = 1;
  p.size = 2.5;
  p.texture = "vkt_particles_teleport.png";
  api.effects().add_particle(p);
}

EntityDef eye_entity(Api& api) {
  EntityDef def;
  def.name = kEye;
  ObjectProperties& look = def.initial_properties;
  // Not physical, so nodes do not stop the flight; not pointable, so players cannot hit or select
  // it.
  look.physical = false;
  look.pointable = false;
  look.collisionbox = {0, 0, 0, 0, 0, 0};
  look.visual = "sprite";
  look.visual_size = {1.5, 1.5, 1};
  look.textures = {"vkt_end_ender_eye.png"};
  def.fields = {{"_age", 0.0}, {"_phase", 0}};
  // Saves the age alone, as text; on_activate works out the phase from it.
  def.get_staticdata = [](Entity& self) { return format_real(age_of(self)); };
  def.on_activate = [](Entity& self, const std::string& staticdata, double) {
    // Only a finite age of 0 or more is taken: any other text starts the eye afresh.
    const std::optional<double> age = parse_double(staticdata);
    if (!age || *age < 0) return;
    self.set_field("_age", *age);
    // An eye saved at 2.5 s comes back in phase 1, so eye_step does not brake it a second time and
    // ends it after another 0.5 s.
    self.set_field("_phase", *age >= kStopAge ? 1 : 0);
  };
  def.on_step = [&api](Entity& self, double dtime, const MoveResult&) { eye_step(api, self, dtime); };
  return def;
}

ItemDef eye_item(Api& api) {
  const Translator S{"vkt_end"};
  ItemDef def;
  def.name = kEye;
  def.description = S("Eye of Ender");
  def.custom["_doc_items_longdesc"] =
      S("This item is used to locate End portal shrines in the Overworld and to activate End portals.\n"
        "NOTE: The End dimension is currently incomplete and might change in future versions.");
  def.custom["_doc_items_usagehelp"] =
      S("Use the attack key to release the eye of ender. It will rise and fly in the horizontal direction of the "
        "closest end portal shrine. If you're very close, the eye of ender will take the direct path to the End "
        "portal shrine instead. After a few seconds, it stops. It may drop as an item, but there's a 20% chance it "
        "shatters.") +
      "\n" + S("To activate an End portal, eyes of ender need to be placed into each block of an intact End portal "
               "frame.");
  def.stack_max = 64;
  def.inventory_image = def.wield_image = "vkt_end_ender_eye.png";
  // Bound to the attack key. What is pointed at makes no difference to the throw.
  def.on_use = [&api](ItemStack stack, ObjectRef* user, const PointedThing&) {
    return throw_eye(api, std::move(stack), user);
  };
  return def;
}

} // namespace

// Throwing creates the entity by name, so both registrations must be done before the first eye is
// used.
void load_ender_eye(Api& api) {
  api.items().register_craftitem(eye_item(api));
  api.objects().register_entity(eye_entity(api));
}

} // namespace vk
