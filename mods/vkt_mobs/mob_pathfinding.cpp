/*
 * Keeps a chasing mob moving when the straight way to its target fails. smart_mobs watches for
 * lack of progress, lost sight and a height difference; when one of them asks for a route, search
 * stores the A* cells in the mob's `path` record and sets `following`. waypoint_step then hands
 * out the front cell and drops it once reached. The stuck timer and route belong to one mob, while
 * the sight and height switches sit in the shared Mobs table.
 */
#include "mods/vkt_mobs/mob_pathfinding.h"

#include <cmath>

#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/objects/pathfinder.h"
#include "engine/objects/world_queries.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr double kStuckTimeout = 3;
constexpr double kRouteTimeout = 10;
constexpr int kSearchDistance = 16;
constexpr int kDropHeight = 6;
constexpr size_t kLongestRoute = 50;
constexpr double kReached = 0.6;
constexpr double kProgress = 0.5;
constexpr double kReleaseDelay = 1;
constexpr double kMaxHeight = 64; // a stray saved climb or drop cannot widen the search

Json xyz(const Vec3d& p) { return Json{{"x", p.x}, {"y", p.y}, {"z", p.z}}; }

// A missing or non-numeric coordinate becomes NAN, so the finite check rejects the whole vector
// instead of returning a point with a made-up zero.
std::optional<Vec3d> vec_of(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  auto c = [&v](const char* k) { auto it = v.find(k); return it != v.end() && it->is_number() ? it->get<double>() : NAN; };
  Vec3d p{c("x"), c("y"), c("z")};
  return ObjectRef::finite(p) ? std::optional<Vec3d>(p) : std::nullopt;
}

// The mob's own path record, made whole when a restore left it out.
Json& path_of(Mob& mob) {
  Json& path = mob.object.own().mutable_field("path");
  if (!path.is_object()) path = Json::object();
  return path;
}

bool following(const Json& path) { return path.value("following", false) == true; }

double number_in(const Json& path, const char* key) {
  auto it = path.find(key);
  return it != path.end() && it->is_number() ? it->get<double>() : 0;
}

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double round_half(double v) { return std::floor(v + 0.5); }

// A release 1 s later: the route is let go unless the mob is gone, and only
// when the target was in sight when it was scheduled.
void schedule_release(Mob& mob, bool in_sight) {
  // Only a weak pointer is captured, so the pending timer does not keep the object alive; the Mob
  // is looked up afresh when the timer fires.
  std::weak_ptr<ObjectRef> held = mob.object.weak_from_this();
  Mobs* mobs = &mob.mobs;
  mobs->api.server().after(kReleaseDelay, [held, in_sight, mobs] {
    ObjectPtr o = held.lock();
    if (!o || o->removed() || !in_sight) return;
    if (auto m = mob_of(o.get(), *mobs)) path_of(*m)["following"] = false;
  });
}

void dig(Mob& mob, const Pos& pos) {
  Api& api = mob.mobs.api;
  if (api.world().is_protected(pos, "") || !mob_may_dig(mob, pos)) return;
  // The name is read before the node turns to air, because the dropped item is the node itself.
  const std::string name = api.world().get_node(pos).name;
  add_item(api.objects(), Vec3d(pos), ItemStack(name, 1));
  api.world().set_node(pos, Node{"air"});
}

void build_up(Mob& mob, const Vec3d& s) {
  Api& api = mob.mobs.api;
  const Pos at = round_to_node(s);
  if (!api.world().is_protected(at, "")) {
    const ItemDef* standing = api.items().find(mob.text("standing_in"));
    if (standing && (standing->buildable_to || standing->groups.count("liquid")))
      api.world().set_node(at, Node{mob.mobs.fallback_node});
  }
  const Json& box = mob.get("collisionbox");
  const double top = box.is_array() && box.size() == 6 && box[4].is_number() ? box[4].get<double>() : 0;
  // The node to clear lies above the head: a box top of 1.95 gives ceil 2 plus 1, so 3 nodes above
  // the feet. The clamp keeps the conversion to int in range.
  const int h = int(std::ceil(std::clamp(top, -kMaxHeight, kMaxHeight))) + 1;
  dig(mob, at + Pos{0, h, 0});
  mob.object.set_pos(s + Vec3d{0, 2, 0});
}

void dig_doorway(Mob& mob, const Vec3d& s) {
  const double yaw = mob.object.yaw();
  // At yaw 0 this is one node towards +z, at a quarter turn one towards -x. The doorway is that
  // node and the one above it.
  const Pos ahead = round_to_node(s + Vec3d{-std::sin(yaw), 0, std::cos(yaw)});
  dig(mob, ahead);
  dig(mob, ahead + Pos{0, 1, 0});
}

void search(Mob& mob, Vec3d s, const ObjectPtr& target) {
  Mobs& mobs = mob.mobs;
  Api& api = mobs.api;
  const NodeQuery& nodes = api.objects().nodes();
  s.x = round_half(s.x);
  s.z = round_half(s.z);
  ++mobs.line_tests;
  SightLine ground = line_of_sight(nodes, s, s - Vec3d{0, 4, 0}, 1);
  // `s` is a copy, so it can be moved onto the ground: the first blocking node within 4 below puts
  // the start just above it. With nothing there, the height stays.
  if (!ground.clear) s.y = ground.blocking.y + 1;
  const Vec3d t = target->pos();
  const Pos goal{int(round_half(t.x)), int(round_half(t.y)), int(round_half(t.z))};
  const double fear = std::clamp(mob.number("fear_height"), -kMaxHeight, kMaxHeight);
  // A fear height of 0 counts as unset and allows a drop of 6; otherwise the fraction is cut off,
  // so 4.5 allows 4.
  const int drop = fear != 0 ? int(fear) : kDropHeight;
  const double climb = std::clamp(mob.number("stepheight", 1.1), 0.0, kMaxHeight);
  auto way = find_path(nodes, round_to_node(s), goal, kSearchDistance, climb, drop, &mobs.path_stats);

  Json& path = path_of(mob);
  if (way) {
    Json cells = Json::array();
    for (const Pos& p : *way) cells.push_back(xyz(Vec3d(p)));
    path["way"] = std::move(cells);
  } else {
    path.erase("way");
  }
  mob.set("state", "");
  do_attack(mob, target);
  if (way) {
    set_velocity(mob, mob.number("walk_velocity", 1));
    // The record is fetched again here and below, so nothing relies on the `path` reference
    // outlasting do_attack.
    path_of(mob)["following"] = true;
    return;
  }
  path_of(mob)["following"] = false;
  if (mob.number("pathfinding") == 2 && mobs.settings.griefing) {
    if (goal.y > s.y) build_up(mob, s);
    else dig_doorway(mob, s);
  }
  // Starting at 1 instead of 0 makes a mob that stays put try again after a little over 2 more
  // seconds, not 3.
  path_of(mob)["stuck_timer"] = 1;
}

} // namespace

bool mob_may_dig(Mob& mob, const Pos& pos) { return node_may_be_cleared(mob.mobs.api, pos); }

bool node_may_be_cleared(Api& api, const Pos& pos) {
  const Node node = api.world().get_node(pos);
  if (node.name == "air" || node.name == "ignore") return false;
  const ItemDef* def = api.items().find(node.name);
  if (!def || !def->is_node()) return false;
  for (const char* group : {"level", "unbreakable", "liquid"})
    if (def->groups.count(group)) return false;
  if (api.world().find_meta(pos)) return false;
  return !def->can_dig || def->can_dig(pos, nullptr);
}

void smart_mobs(Mob& mob, Vec3d s, const Vec3d&, double, double dtime) {
  Mobs& mobs = mob.mobs;
  ObjectPtr target = mob.ref("attack");
  if (!target) return;
  const Vec3d t = target->pos();
  Json& path = path_of(mob);

  const Vec3d last = vec_of(path.value("lastpos", Json())).value_or(Vec3d{});
  double stuck = number_in(path, "stuck_timer");
  stuck = std::abs(last.x - s.x) + std::abs(last.z - s.z) < kProgress ? stuck + dtime : 0;
  path["lastpos"] = xyz(s);

  ++mobs.line_tests;
  const bool in_sight = line_of_sight(mobs.api.objects().nodes(), s + Vec3d{0, 0.5, 0}, t + Vec3d{0, 1.5, 0}, 0.2).clear;
  bool wanted = false;
  if (!in_sight) {
    // Only the change from seen to unseen asks for a route. With the switch down, further steps
    // without sight ask nothing until a step with clear sight raises it again.
    if (mobs.los_switcher) {
      wanted = true;
      mobs.los_switcher = false;
    }
  } else if (!mobs.los_switcher) {
    mobs.los_switcher = true;
    wanted = false;
    schedule_release(mob, in_sight);
  }

  const bool on_route = following(path);
  // A mob without a route may stall for 3 seconds; one on a route gets 10 before a new search
  // replaces it.
  if ((stuck > kStuckTimeout && !on_route) || (stuck > kRouteTimeout && on_route)) {
    wanted = true;
    stuck = 0;
    schedule_release(mob, in_sight);
  }
  // Stored before the search, because a failed search overwrites it with 1.
  path["stuck_timer"] = stuck;

  if (std::abs(s.y - t.y) > mob.number("stepheight", 1.1)) {
    if (mobs.height_switcher) {
      wanted = true;
      mobs.height_switcher = false;
    }
  } else if (!mobs.height_switcher) {
    // This check comes last, so coming level with the target again cancels a request made by the
    // sight or stuck checks in the same step.
    wanted = false;
    mobs.height_switcher = true;
  }
  if (wanted) search(mob, s, target);
}

std::optional<Vec3d> waypoint_step(Mob& mob, const Vec3d& s, double dist) {
  Json& path = path_of(mob);
  auto route = path.find("way");
  if (route == path.end() || !route->is_array() || route->size() > kLongestRoute || dist < mob.number("reach", 3) ||
      route->empty()) {
    path["following"] = false;
    return std::nullopt;
  }
  Json& way = *route;
  const auto w = vec_of(way.front());
  if (!w) {
    path["following"] = false;
    return std::nullopt;
  }
  // Height is ignored, so a cell straight above or below counts as reached. `w` is a copy and
  // outlives the erase: the reached cell is still returned now, and the next call takes the
  // following one or, with none left, ends the route.
  if (std::abs(w->x - s.x) + std::abs(w->z - s.z) < kReached) way.erase(way.begin());
  return *w;
}

} // namespace vk
