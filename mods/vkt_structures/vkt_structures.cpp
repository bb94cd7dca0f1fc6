/*
 * Loads the structures module and serves its schematic files and its registry of positions.
 * load_vkt_structures creates the module table from the map seed, then registers the commands that
 * keep a reference to it, so the table has to exist first. Reading a file and listing entries
 * leave the table unchanged.
 */
#include "mods/vkt_structures/vkt_structures.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_structures/structure_commands.h"

namespace vk {

namespace {

// A plain file name: no folder part, nothing that leaves the folder.
bool plain_file_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the zero byte in the search set; without it the text would end
  // before that byte.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace

std::optional<std::string> VktStructures::get_struct(const std::string& file_name) const {
  const std::string path = api_.modules().folder("vkt_structures") + "/schematics/" + file_name;
  // A refused name leaves the stream unopened and so ends in the same error as a missing file.
  std::ifstream in;
  if (plain_file_name(file_name)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in) {
    api_.log().error("[vkt_structures] Could not open this struct: " + path);
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

StructureList VktStructures::get_registered_structures(const std::string& type) const {
  auto it = registry_.find(type);
  // A type can be registered with a null list, which counts as empty here.
  if (it == registry_.end() || !it->second) return {};
  return *it->second;
}

void load_vkt_structures(Api& api) {
  const std::clock_t start = std::clock();
  // The world seed as the map generator reads it, reduced to the
  // sequence's 32-bit state.
  const auto seed = uint32_t(uint64_t(api.mapgen().params().seed));
  // The seed was cut to its low 32 bits, so 4294967297 and 1 start the same sequence.
  VktStructures& table = api.modules().set_table("vkt_structures", std::make_shared<VktStructures>(api, seed));
  register_spawnstruct(api, table);
  register_structure_verbs(api, table);
  char report[96];
  std::snprintf(report, sizeof report, "[MOD] vkt_structures loaded in %.4f s",
                double(std::clock() - start) / CLOCKS_PER_SEC);
  api.log().action(report);
}

} // namespace vk
