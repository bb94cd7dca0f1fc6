// The factoids that only block pages have, between the common header and
// footer: collision, liquids, damage, movement, silence, gravity, what
// replaces or destroys the block, light, connections, mining and drops.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/translate.h"
#include "engine/server/api.h"
#include "mods/doc_items/item_page.h"

namespace vk {

namespace {

const Translator S("doc_items");

std::string yes_no(bool v) { return v ? S("Yes") : S("No"); }

// A group present in the table counts, whatever its rating.
std::optional<int> group_of(const ItemDef& def, const std::string& group) {
  // Lets a caller tell an absent group from one with the rating 0.
  auto it = def.groups.find(group);
  if (it == def.groups.end()) return std::nullopt;
  return it->second;
}

bool wallmounted(const ItemDef& def) {
  return def.paramtype2 == ParamType2::wallmounted || def.paramtype2 == ParamType2::colorwallmounted;
}

} // namespace

// A non-zero "fake_liquid" rating makes a block count as no liquid on its page, whatever its
// liquidtype. Both the pointing line and the liquid section depend on this.
bool ItemPage::liquid() const { return def_.liquidtype != LiquidType::none && def_.group("fake_liquid") == 0; }

// Assembles the sections in page order by appending to t_. off() gates the built-in sentences, and
// custom() is called for a section even when those are off, except for movement, where one check
// covers both. The two keys of a section can differ, as with "node_damage" and "damage".
void ItemPage::block_factoids() {
  if (!off("basics")) collision_and_pointing();
  paragraph_end(t_);
  if (!off("liquid") && liquid()) liquid_properties();
  paragraph_end(t_);
  if (!off("node_damage")) damage();
  custom("damage");
  paragraph_end(t_);
  if (!off("node_movement")) {
    movement();
    custom("movement");
    paragraph_end(t_);
  }
  if (!off("sounds")) silence();
  custom("sound");
  paragraph_end(t_);
  // Only the rating 1 counts here; another non-zero rating writes no sentence.
  if (!off("gravity") && def_.group("falling_node") == 1)
    t_ += S("This block is affected by gravity and can fall.") + "\n";
  custom("gravity");
  paragraph_end(t_);
  if (!off("drop_destroy")) replacement_and_destruction();
  custom("drop_destroy");
  paragraph_end(t_);
  // Every node has a light source value, 0 included.
  if (!off("light")) light();
  custom("light");
  paragraph_end(t_);
  if (!off("connects_to") && !def_.connects_to.empty()) connections();
  paragraph_end(t_);
  custom("mining");
  line_end(t_);
  // mining_text and drop_text test off() themselves, since they have further conditions under
  // which they write nothing.
  mining_text();
  paragraph_end(t_);
  drop_text();
  custom("drops");
  paragraph_end(t_);
}

void ItemPage::collision_and_pointing() {
  t_ += S("Collidable: @1", yes_no(def_.walkable)) + "\n";
  // A liquid that is not pointable still gets its own wording, so the test for liquid() must come
  // between the other two.
  if (def_.pointable) t_ += S("Pointable: Yes") + "\n";
  else if (liquid()) t_ += S("Pointable: Only by special items") + "\n";
  else t_ += S("Pointable: No") + "\n";
}

void ItemPage::liquid_properties() {
  line_end(t_);
  t_ += S("This block is a liquid with these properties:") + "\n";
  t_ += (def_.liquid_renewable ? S("• Renewable") : S("• Not renewable")) + "\n";
  // A range of 0 is worded as not flowing at all; a range of 7 reads "Flowing range: 7".
  t_ += (def_.liquid_range == 0 ? S("• No flowing") : S("• Flowing range: @1", std::to_string(def_.liquid_range))) +
        "\n";
  t_ += S("• Viscosity: @1", std::to_string(def_.liquid_viscosity)) + "\n";
}

// Singular and plural are separate complete sentences, so that each can be translated as a whole.
// Values of 0 or below write nothing for damage and drowning.
void ItemPage::damage() {
  const std::string dps = std::to_string(def_.damage_per_second);
  if (def_.damage_per_second > 1) t_ += S("This block causes a damage of @1 hit points per second.", dps) + "\n";
  else if (def_.damage_per_second == 1) t_ += S("This block causes a damage of @1 hit point per second.", dps) + "\n";
  const std::string drowning = std::to_string(def_.drowning);
  if (def_.drowning > 1)
    t_ += S("This block decreases your breath and causes a drowning damage of @1 hit points every 2 seconds.",
            drowning) +
          "\n";
  else if (def_.drowning == 1)
    t_ += S("This block decreases your breath and causes a drowning damage of @1 hit point every 2 seconds.",
            drowning) +
          "\n";
  // The rating is a percentage added to the fall damage: 25 reads as increased by 25%, -40 as
  // reduced by 40%, and -100 or lower as negating it. The test for -100 has to precede the one for
  // negative values, or -100 would read as a reduction by 100%. An absent group counts as 0 and
  // writes nothing.
  int fall = group_of(def_, "fall_damage_add_percent").value_or(0);
  if (fall > 0) t_ += S("The fall damage on this block is increased by @1%.", std::to_string(fall)) + "\n";
  else if (fall <= -100) t_ += S("This block negates all fall damage.") + "\n";
  else if (fall < 0) t_ += S("The fall damage on this block is reduced by @1%.", std::to_string(-fall)) + "\n";
}

void ItemPage::movement() {
  if (def_.group("disable_jump") == 1) t_ += S("You can not jump while standing on this block.") + "\n";
  if (def_.climbable) t_ += S("This block can be climbed.") + "\n";
  // The rating is printed unchanged as the percentage, so 70 reads as 70%.
  if (int bouncy = def_.group("bouncy"))
    t_ += S("This block will make you bounce off with an elasticity of @1%.", std::to_string(bouncy)) + "\n";
  if (def_.group("slippery") != 0) t_ += S("This block is slippery.") + "\n";
}

// Each flag means that the action is possible and has no sound. The combined sentences are tried
// from the widest down, so no action is reported twice. Silent walking together with just one of
// the others has no sentence of its own and comes out as two separate lines.
void ItemPage::silence() {
  const NodeSounds& s = def_.sound;
  // A block that is not walkable cannot be stood on, so its missing footstep sound is not worth a
  // line.
  bool walking = def_.walkable && s.footstep.empty();
  // Mining has two sounds, one during digging and one at its end; either of them is enough to make
  // it audible.
  bool mining = def_.diggable && s.dig.empty() && s.dug.empty();
  // Air is excluded by name, or its page would claim that building it is silent.
  bool building = s.place.empty() && s.place_failed.empty() && def_.name != "air";
  if (walking && mining && building) {
    t_ += S("This block is completely silent when walked on, mined or built.") + "\n";
  } else if (mining && building) {
    t_ += S("This block is completely silent when mined or built.") + "\n";
  } else {
    if (walking) t_ += S("Walking on this block is completely silent.") + "\n";
    if (mining) t_ += S("Mining this block is completely silent.") + "\n";
    if (building) t_ += S("Building this block is completely silent.") + "\n";
  }
}

void ItemPage::replacement_and_destruction() {
  if (def_.buildable_to) {
    t_ += S("Building another block at this block will place it inside and replace it.") + "\n";
    if (def_.walkable) t_ += S("Falling blocks can go through this block; they destroy it when doing so.") + "\n";
  }
  if (!def_.walkable) {
    // Concerns blocks without collision. One that is not buildable_to and has some drop turns into
    // an item: a non-walkable plant dropping itself, for instance. If it is buildable_to, or drops
    // nothing, it is destroyed instead.
    if (!def_.buildable_to && def_.drop.kind != DropSpec::Kind::nothing)
      t_ += S("This block will drop as an item when a falling block ends up inside it.") + "\n";
    else
      t_ += S("This block is destroyed when a falling block ends up inside it.") + "\n";
  }
  // The wording depends on how the block is attached: a wallmounted one needs the neighbour it is
  // mounted on, any other one needs a collidable block below.
  if (def_.group("attached_node") == 1)
    t_ += (wallmounted(def_) ? S("This block will drop as an item when it is not attached to a surrounding block.")
                             : S("This block will drop as an item when no collidable block is below it.")) +
          "\n";
  if (def_.floodable) t_ += S("Liquids can flow into this block and destroy it.") + "\n";
}

void ItemPage::light() {
  const std::string level = std::to_string(def_.light_source);
  // Levels 4 and up are called a light source, 1 to 3 a faint glow, and 0 writes no line.
  if (def_.light_source > 3) t_ += S("This block is a light source with a light level of @1.", level) + "\n";
  else if (def_.light_source > 0) t_ += S("This block glows faintly with a light level of @1.", level) + "\n";
  // The two light properties are independent, so there are four cases. The combined one must be
  // tested first, and a block with neither property gets no sentence.
  bool passes = def_.paramtype == ParamType::light;
  if (passes && def_.sunlight_propagates)
    t_ += S("This block allows light to propagate with a small loss of brightness, and sunlight can even go "
            "through losslessly.") +
          "\n";
  else if (passes)
    t_ += S("This block allows light to propagate with a small loss of brightness.") + "\n";
  else if (def_.sunlight_propagates)
    t_ += S("This block allows sunlight to propagate without loss in brightness.") + "\n";
}

void ItemPage::connections() {
  // A set, so repeated groups collapse and are listed in sorted order. The nodes below keep the
  // order, and the repeats, of connects_to.
  std::set<std::string> groups;
  std::vector<std::string> nodes;
  for (const std::string& entry : def_.connects_to) {
    // The prefix "group:" is 6 characters long, so "group:fence" is stored as "fence".
    if (starts_with(entry, "group:")) groups.insert(entry.substr(6));
    else nodes.push_back(entry);
  }
  std::string node_list;
  for (const std::string& name : nodes) {
    // A name override registered for the entry page wins over the item's description, so the list
    // uses the same name as the page it refers to.
    const std::string* override_name = items_.entry_name_override(name);
    node_list += (node_list.empty() ? "" : ", ") + (override_name ? *override_name : description_of(name));
  }
  // The number of names picks the singular or plural sentence. Nodes and groups are reported
  // separately, so a block connecting to both gets two lines.
  if (nodes.size() == 1) t_ += S("This block connects to this block: @1.", node_list) + "\n";
  if (nodes.size() > 1) t_ += S("This block connects to these blocks: @1.", node_list) + "\n";
  std::string group_list;
  for (const std::string& group : groups) group_list += (group_list.empty() ? "" : ", ") + group_name(group);
  if (groups.size() == 1) t_ += S("This block connects to blocks of the @1 group.", group_list) + "\n";
  if (groups.size() > 1) t_ += S("This block connects to blocks of the following groups: @1.", group_list) + "\n";
}

void ItemPage::mining_text() {
  // A block that cannot be pointed at cannot be dug by a player, so nothing is said about mining
  // it.
  if (off("node_mining") || !def_.pointable) return;
  const auto& mining_groups = items_.mining_groups();
  // Collected before anything is written, because the choice of sentence below depends on whether
  // the block has a rating in any mining group.
  std::string rating_lines;
  for (const auto& [group, rating] : def_.groups)
    if (mining_groups.count(group)) rating_lines += S("• @1: @2", group_name(group), std::to_string(rating)) + "\n";
  bool no_mining_groups = rating_lines.empty() && !mining_groups.count("dig_immediate");
  bool drops_nothing = def_.drop.kind == DropSpec::Kind::nothing;
  // A rating of 2 or 3 takes precedence over the remaining conditions. In each case the wording
  // says "destroyed" instead of "mined" when the block leaves no drop.
  int dig_immediate = def_.group("dig_immediate");
  if (dig_immediate == 2)
    t_ += (drops_nothing ? S("This block can be destroyed by any mining tool in half a second.")
                         : S("This block can be mined by any mining tool in half a second.")) +
          "\n";
  else if (dig_immediate == 3)
    t_ += (drops_nothing ? S("This block can be destroyed by any mining tool immediately.")
                         : S("This block can be mined by any mining tool immediately.")) +
          "\n";
  else if (!def_.diggable || no_mining_groups || def_.group("immortal") == 1 || def_.group("unbreakable") == 1)
    t_ += (drops_nothing ? S("This block can not be destroyed by ordinary mining tools.")
                         : S("This block can not be mined by ordinary mining tools.")) +
          "\n";
  // With a rating of 3 any tool works immediately, so tool ratings would add nothing. With 2 they
  // are still listed, provided there are any.
  if (dig_immediate == 3 || rating_lines.empty()) return;
  t_ += S("This block can be mined by mining tools which match any of the following mining ratings and its "
          "toughness level.") +
        "\n" + S("Mining ratings:") + "\n" + rating_lines +
        S("Toughness level: @1", std::to_string(def_.group("level"))) + "\n";
}

// Stays silent whenever the drop is the expected one, the block itself, and describes only what
// differs from that.
void ItemPage::drop_text() {
  if (off("drops") || def_.name == "air") return;
  const DropSpec& drop = def_.drop;
  switch (drop.kind) {
  case DropSpec::Kind::self:
    return;
  case DropSpec::Kind::nothing:
    t_ += S("This block won't drop anything when mined.") + "\n";
    return;
  case DropSpec::Kind::item: {
    // Comparing the plain text first avoids parsing in the common case. The parsed name is
    // compared again below, because an item string can carry more than the name.
    if (drop.item == def_.name) return;
    std::string error;
    auto stack = parse_item_string(drop.item, &error);
    if (!stack) {
      // An unreadable drop is logged and the page goes on without this sentence, so one bad
      // definition does not stop the page from being built.
      items_.api().log().warning("[doc] Unreadable drop of " + def_.name + ": " + error);
      return;
    }
    if (stack->empty() || stack->name() == def_.name) return;
    const std::string what = description_of(stack->name());
    // A count above 1 is put before the name, so a stack of 3 reads "3×" followed by its
    // description; a single item shows the description alone.
    t_ += (stack->count() > 1
               ? S("This block will drop the following when mined: @1×@2.", std::to_string(stack->count()), what)
               : S("This block will drop the following when mined: @1.", what)) +
          "\n";
    return;
  }
  case DropSpec::Kind::list: {
    if (drop.entries.empty()) return;
    // As digging reads it: a maximum below 1 is no maximum.
    const int max_items = std::max(drop.max_items, 0);
    // The same normalized maximum goes to drop_list, where it decides how chances are computed and
    // whether the list is sorted. 0 stands for no maximum.
    const std::string list = drop_list(max_items);
    if (max_items == 0) t_ += S("This block will drop the following items when mined: @1.", list);
    else if (max_items == 1 && drop.entries.size() == 1) t_ += S("This block will drop the following when mined: @1.", list);
    else if (max_items == 1) t_ += S("This block will randomly drop one of the following when mined: @1.", list);
    else
      t_ += S("This block will randomly drop up to @1 drops of the following possible drops when mined: @2.",
              std::to_string(max_items), list);
    // The sentences for lists are added without a newline, unlike the ones above, and this call
    // ends the line for all four of them.
    line_end(t_);
    return;
  }
  }
}

// Returns the drops as one comma-separated text, each with its chance where that says something.
// Works in two passes: the entries are first turned into texts with their effective rarity, then
// ordered and joined.
std::string ItemPage::drop_list(int max_items) const {
  struct Shown {
    std::string text;
    // One in how many digs yields this entry, after earlier entries are taken into account. It
    // feeds both the percentage and the sorting.
    double rarity;
  };
  const auto& entries = def_.drop.entries;
  std::vector<Shown> shown;
  // With one drop at most the entries are tried in order until one is
  // chosen: an entry's chance is that of every earlier one failing, times its own.
  double earlier_fail = 1;
  bool earlier_certain = false;
  for (const DropEntry& entry : entries) {
    const double r = std::max(entry.rarity, 1); // as digging reads a rarity below 1
    double rarity = r;
    if (max_items == 1) {
      // An earlier entry with rarity 1 is always taken, so this one can never be reached. Skipping
      // it also avoids a division by zero below, as earlier_fail is 0 by then.
      if (earlier_certain) continue;
      // With rarities 5, 2 and 1 and one drop at most, the first has 1/5 = 20% and leaves 0.8. The
      // second has 0.8 × 1/2 = 40% and leaves 0.4. The third has 0.4 × 1 = 40%. The chances add up
      // to 100%, and sorting then lists the second, the third and the first.
      double chance = earlier_fail * (1 / r);
      rarity = 1 / chance;
      earlier_fail *= (r - 1) / r;
      earlier_certain = r == 1;
    }
    // Stacks of the same item within one entry are added up, so 2 and 3 of an item read as 5. A
    // vector with a linear search keeps the order in which the items were listed.
    std::vector<std::pair<std::string, int>> stacks;
    for (const std::string& text : entry.items) {
      std::string error;
      auto stack = parse_item_string(text, &error);
      if (!stack) {
        items_.api().log().warning("[doc] Unreadable drop of " + def_.name + ": " + error);
        continue;
      }
      if (stack->name().empty() || stack->count() == 0) continue;
      auto same = std::find_if(stacks.begin(), stacks.end(), [&](const auto& s) { return s.first == stack->name(); });
      if (same != stacks.end()) same->second += stack->count();
      else stacks.emplace_back(stack->name(), stack->count());
    }
    // An entry with nothing to show is left out of the list, but its chance has already been
    // deducted above, so the percentages of later entries still account for it.
    if (stacks.empty()) continue;
    std::string text;
    for (const auto& [name, count] : stacks) {
      const std::string what = description_of(name);
      text += (text.empty() ? "" : S(" and ")) + (count != 1 ? S("@1×@2", std::to_string(count), what) : what);
    }
    // The chance is omitted only for a sole entry that is certain. Among several entries a certain
    // one is still marked with 100%.
    if (rarity != 1 || entries.size() != 1) {
      double percent = (1 / rarity) * 100;
      // A rarity of 200 is exactly 0.5%, so anything rarer is shown as below that instead of being
      // rounded. Otherwise a whole percentage is exact, as with 25% for rarity 4, and a fractional
      // one is marked as approximate, as with "ca. 33%" for rarity 3.
      if (rarity > 200) text = S("@1 (<0.5%)", text);
      else if (percent != std::floor(percent)) text = S("@1 (ca. @2%)", text, format_fixed(percent, 0));
      else text = S("@1 (@2%)", text, format_fixed(percent, 0));
    }
    shown.push_back({std::move(text), rarity});
  }
  // The likeliest first, unless several drops are taken in list order.
  if (max_items <= 1)
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.rarity < b.rarity; });
  std::string list;
  for (const Shown& s : shown) list += (list.empty() ? "" : ", ") + s.text;
  return list;
}

} // namespace vk
