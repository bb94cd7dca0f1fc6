// Connects the engine's services to one another: the map, the objects, the
// players and the forms each reach the others only through these seams.
#include "engine/content/inventory_ops.h"
#include "engine/mapgen/generator_base.h"
#include "engine/objects/falling_node.h"
#include "engine/objects/item_entity.h"
#include "engine/players/engine_spawn.h"
#include "engine/players/player.h"
#include "engine/server/emerge_settings.h"
#include "engine/server/engine.h"

namespace vk {

namespace {

// The definition of the node in a loaded cell, nullptr where nothing is loaded.
const ItemDef* loaded_node_def(const World& world, const ItemRegistry& items, const Pos& p) {
  content_t c = world.get_content(p);
  return c == CONTENT_IGNORE ? nullptr : &items.node_def(c);
}

// The node in a loaded cell with its second parameter; no definition where nothing is loaded.
PlacedNode loaded_node(const World& world, const ItemRegistry& items, const Pos& p) {
  const World::CellContent cell = world.get_content_param2(p);
  if (cell.content == CONTENT_IGNORE) return {};
  return {&items.node_def(cell.content), cell.param2};
}

// The map's nodes as object physics, sight and boxes read them.
class MapNodeQuery : public NodeQuery {
public:
  MapNodeQuery(const World& world, const ItemRegistry& items) : world_(world), items_(items) {}
  const ItemDef* node_def_at(const Pos& p) const override { return loaded_node(world_, items_, p).def; }
  PlacedNode node_at(const Pos& p) const override { return loaded_node(world_, items_, p); }
  // The neighbours in `p`'s block come from one block lookup, the others one by one.
  void neighbours_of(const Pos& p, uint8_t sides, PlacedNode (&out)[6]) const override {
    const Pos bp = node_to_block(p);
    const MapBlock* block = inside_world(p) ? world_.loaded_block(bp) : nullptr;
    for (int i = 0; i < 6; ++i) {
      if (!(sides & (1u << i))) continue;
      const Pos q = p + kCellSides[i];
      if (!block || node_to_block(q) != bp || !inside_world(q)) {
        out[i] = loaded_node(world_, items_, q);
        continue;
      }
      const uint16_t at = local_index(q);
      const content_t c = block->content[at];
      out[i] = c == CONTENT_IGNORE ? PlacedNode{} : PlacedNode{&items_.node_def(c), block->param2[at]};
    }
  }
  std::optional<uint64_t> cell_stamp(const Pos& a, const Pos& b) const override { return world_.cell_stamp(a, b); }

private:
  const World& world_;
  const ItemRegistry& items_;
};

} // namespace

void Engine::wire_services() {
  node_query_ = std::make_unique<MapNodeQuery>(world, items);
  entities.set_node_query(node_query_.get());
  players.set_node_lookup([this](Pos p) { return loaded_node_def(world, items, p); });

  world.set_active_positions_source([this] {
    std::vector<Vec3d> out;
    for (const auto& p : players.connected()) out.push_back(p->pos());
    return out;
  });
  // The index cells of the objects are the map blocks.
  static_assert(ObjectTable::kCellSize == MAP_BLOCKSIZE);
  world.node_rules().set_object_counter([this](const Pos& bp) { return entities.table().entities_in_cell(bp); });
  world.set_item_dropper([this](const Vec3d& pos, const ItemStack& stack) { add_item(entities, pos, stack); });
  world.set_falling_handler([this](const Pos& from, const Node& node, const NodeMeta& meta) {
    add_falling_node(entities, from, node, meta);
  });
  entities.set_node_placer([this](const Pos& pos, const Node& node, const NodeMeta& meta) {
    if (!world.set_node(pos, node)) return false;
    if (!meta.empty())
      if (NodeMeta* m = world.meta_for_write(pos)) *m = meta;
    return true;
  });
  // An object that leaves the world, removed or stored with its unloading
  // block, takes its looped sounds along.
  entities.table().set_on_removed([this](const ObjectPtr& object) { effects.stop_sounds_of_object(object->id()); });
  entities.set_item_collector([this](ObjectRef& player, const ItemStack& stack) {
    auto* p = dynamic_cast<Player*>(&player);
    InventoryList* main = p ? p->inventory().list("main") : nullptr;
    return main ? add_item(*main, stack, items) : stack;
  });
  entities.set_player_punch_handler([this](ObjectRef& target, ObjectRef* puncher, double tflp,
                                           const ToolCapabilities* caps, std::optional<Vec3d> dir, int damage) {
    if (auto* p = dynamic_cast<Player*>(&target))
      players.punch(*p, puncher, tflp, caps ? *caps : ToolCapabilities{}, dir.value_or(Vec3d{}));
    else
      target.store_hp(std::max(0, target.hp() - damage));
  });

  // Entities live in their map block while it is unloaded and at shutdown;
  // the save rounds keep a copy of the loaded ones there in case the server
  // stops without shutting down.
  world.set_block_object_hooks(
      [this](MapBlock& block, double inactive) { block.objects = entities.restore_objects(block.objects, inactive); },
      [this](MapBlock& block) {
        auto saved = entities.save_objects_in_block(block.blockpos, SaveReason::unload);
        if (saved.empty()) return;
        block.objects.insert(block.objects.end(), saved.begin(), saved.end());
        block.modified = true;
      });
  entities.set_unloaded_block_seams([this](const Pos& bp) { return world.loaded_block(bp) != nullptr; },
                                    [this](const Pos& bp) {
                                      // nullptr: never generated, or outside the limits
                                      return world.load_block(bp) && world.unload_block(bp);
                                    });
  world.set_live_object_snapshots([this] { return entities.blocks_with_entities(); },
                                  [this](const Pos& bp) { return entities.save_objects_in_block(bp, SaveReason::crash_copy); });
  server.register_on_shutdown([this] {
    world.end_live_object_snapshots(); // the entities are stored for good below
    for (const Pos& bp : entities.blocks_with_entities()) {
      MapBlock* block = world.load_block(bp);
      if (!block) continue;
      auto saved = entities.save_objects_in_block(bp, SaveReason::shutdown);
      block->objects.insert(block->objects.end(), saved.begin(), saved.end());
      block->modified = true;
    }
  });
  players.register_on_leaveplayer([this](Player& p, bool) { entities.detach_all(p); });
  // The craft preview follows the grid, whoever changed it (game code, the console).
  server.add_phase(Server::phase_players, [this](double) {
    for (const auto& p : players.connected()) actions.follow_craft_grid(*p);
  });
  // New and respawning players found a spawn for stand on generated ground
  // when the placing answers.
  players.set_spawn_finder([this] {
    Vec3d spawn = engine_spawn([this](int32_t x, int32_t z) { return mapgen.spawn_level(x, z); },
                               mapgen.params().water_level);
    Pos node = round_to_node(spawn);
    const Pos around{MAP_BLOCKSIZE, MAP_BLOCKSIZE, MAP_BLOCKSIZE};
    world.emerge_area(node - around, node + around);
    return spawn;
  });

  forms.set_node_form_handler([this](Player& p, Pos pos, const std::string& formname, const FormFields& fields) {
    const ItemDef& def = world.def_at(pos);
    if (!def.on_receive_fields) return false;
    def.on_receive_fields(pos, formname, fields, &p);
    return true;
  });
}

void Engine::start_map_generator() {
  std::vector<std::unique_ptr<ChunkGenerator>> generators;
  for (int i = 0; i < read_emerge_settings(settings, log).threads; ++i) generators.push_back(mapgen.make_generator());
  world.set_chunk_generators(std::move(generators));
}

} // namespace vk
