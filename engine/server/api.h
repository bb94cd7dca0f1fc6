#pragma once
// The one object through which game modules reach the engine. Modules keep
// no other handle on engine internals.
#include <string>

namespace vk {

class Engine;
class Settings;
class Log;
class Clock;
class SharedRandom;
class Modules;
class Server;
class Events;
class Console;
class ItemRegistry;
class CraftRegistry;
class DetachedInventories;
class NodeDropHandlerSlot;
class ModStorage;
class PlayerManager;
class Chat;
class Forms;
class Effects;
class Eating;
class ObjectManager;
class World;
class Mapgen;
class Actions;
class InputEvents;
class PlayerPhysics;

class Api {
public:
  explicit Api(Engine& engine) : engine_(engine) {}

  Settings& settings();
  Log& log();
  Clock& clock();
  SharedRandom& random();
  Modules& modules();
  Server& server();
  Events& events();
  // Game modules add their own console verbs here; `help` lists them.
  Console& console();
  ItemRegistry& items();
  CraftRegistry& crafts();
  DetachedInventories& detached_inventories();
  NodeDropHandlerSlot& node_drops();
  // The module's own storage, kept in the world database across restarts.
  ModStorage& mod_storage(const std::string& module);
  PlayerManager& players();
  // Press, hold and release reports of the players' controls, once per step.
  InputEvents& input_events();
  // Multiplicative speed, jump and gravity factors of players by identifier.
  PlayerPhysics& player_physics();
  Chat& chat();
  Forms& forms();
  Effects& effects();
  // The eat-handler factory, the game's eating routine and the eat callbacks.
  Eating& eating();
  ObjectManager& objects();
  World& world();
  Mapgen& mapgen();
  // Player actions (dig, place, use, craft, moves) and their callbacks.
  Actions& actions();
  // The world folder ("" for a world kept in memory).
  const std::string& world_path() const;

private:
  Engine& engine_;
};

} // namespace vk
