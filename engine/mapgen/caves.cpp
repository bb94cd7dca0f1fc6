/*
 * Turns terrain nodes of one chunk into air wherever the cave noises say so. carve_caves clips the
 * box to the highest ground, samples all its noises over that box up front, then walks it by z, y
 * and x with one running index into the noise arrays. That loop order has to match the layout of
 * the noise maps, or caves would be torn apart.
 */
#include "engine/mapgen/caves.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/mapgen/noise.h"

namespace vk {

namespace {

NoiseParams tunnel_noise(int32_t seed) {
  NoiseParams n;
  n.offset = 0, n.scale = 1, n.spread = {61, 61, 61}, n.seed = seed, n.octaves = 3, n.persistence = 0.5;
  return n;
}

NoiseParams cavern_noise() {
  NoiseParams n;
  n.offset = 0, n.scale = 1, n.spread = {384, 128, 384}, n.seed = 723, n.octaves = 3, n.persistence = 0.63;
  return n;
}

} // namespace

void carve_caves(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, const std::vector<int32_t>& surface,
                 const CaveSettings& cs, const ItemRegistry& items) {
  // `surface` must hold at least one height, since max_element of an empty range cannot be
  // dereferenced.
  int32_t top_surface = *std::max_element(surface.begin(), surface.end());
  if (nmin.y > top_surface) return;
  // Nothing above the highest ground is carved, so the noises stop there.
  Pos e = Pos{nmax.x, std::min(nmax.y, top_surface), nmax.z} - nmin + Pos{1, 1, 1};
  // Filled once per content id so the inner loop skips the registry. The loop indexes it
  // unchecked, so every id in the buffer must be below content_count().
  std::vector<bool> carvable(items.content_count());
  for (content_t c = 0; c < items.content_count(); ++c) {
    const ItemDef& d = items.node_def(c);
    carvable[c] = c != CONTENT_AIR && c != CONTENT_IGNORE && d.is_ground_content && d.liquidtype == LiquidType::none;
  }
  NoiseMap n1(tunnel_noise(52534), cs.seed, e.x, e.y, e.z), n2(tunnel_noise(10325), cs.seed, e.x, e.y, e.z);
  const auto& v1 = n1.map_3d(nmin.x, nmin.y, nmin.z);
  const auto& v2 = n2.map_3d(nmin.x, nmin.y, nmin.z);
  bool caverns = cs.caverns && nmin.y <= cs.cavern_limit;
  std::vector<float> vc;
  if (caverns) {
    NoiseMap nc(cavern_noise(), cs.seed, e.x, e.y, e.z);
    vc = nc.map_3d(nmin.x, nmin.y, nmin.z);
  }
  float w = float(cs.tunnel_width);
  size_t k = 0;
  for (int32_t z = 0; z < e.z; ++z)
    for (int32_t y = 0; y < e.y; ++y) {
      int32_t wy = nmin.y + y;
      // Caverns grow from nothing at the limit to full size a taper below it.
      double cavern_thr = cs.cavern_threshold;
      // With a limit of -256, a taper of 256 and a threshold of 0.7, the noise must pass 0.7 at y
      // = -512, 1.2 at -384 and 1.7 at -256.
      if (caverns && wy > cs.cavern_limit - cs.cavern_taper)
        cavern_thr += double(wy - (cs.cavern_limit - cs.cavern_taper)) / cs.cavern_taper;
      size_t vi = vm.area.index(nmin.x, wy, nmin.z + z);
      // k and vi advance in the loop header, so the `continue`s below cannot put them out of step
      // with x.
      for (int32_t x = 0; x < e.x; ++x, ++k, ++vi) {
        int32_t ground = surface[size_t(z) * size_t(e.x) + size_t(x)];
        if (wy > ground) continue;
        // With sea floor at y = -10, nodes -13 to -10 stay whole and -14 is the first that may be
        // carved.
        if (ground < cs.water_level && wy > ground - 4) continue;
        bool tunnel = std::fabs(v1[k]) < w && std::fabs(v2[k]) < w;
        bool cavern = caverns && wy <= cs.cavern_limit && vc[k] > cavern_thr;
        if ((tunnel || cavern) && carvable[vm.content[vi]]) vm.content[vi] = CONTENT_AIR;
      }
    }
}

} // namespace vk
