#!/usr/bin/env python3
"""Writes the schematic files of the base module (trees, bushes, logs, cactus, papyrus).

The files are JSON in the format the engine's schematic reader documents
(engine/map/schematic.h). Run it from anywhere; it writes next to itself:

    python3 mods/default/schematics/make_schematics.py

Conventions of the shapes:
- A "from sapling" file is placed with a fixed corner offset from the sapling,
  so the sapling's cell is a known cell of the file; that cell always holds a
  forced trunk, stem or leaf, which replaces the sapling when the tree grows.
- The layer under a sapling is the soil: those cells are never placed.
- Decoration files (no "from_sapling" in the name) use the same convention:
  layer 0 is the soil the plant stands on and is never placed, so a
  decoration placed at the surface node grows from the cell above it. The
  fallen logs are placed one higher and have no soil layer.
- Shapes are fixed (a seeded generator decides the ragged crown edges), so
  running the script again writes the same files.
"""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
from schematic_grid import ALWAYS, Grid  # noqa: E402


def blob(g, cx, cy, cz, rx, ry, rz, leaf, rng, ragged=0.25, extra=None):
    """An ellipsoid crown of leaves; its rim cells are left out at random."""
    for x in range(cx - rx, cx + rx + 1):
        for y in range(cy - ry, cy + ry + 1):
            for z in range(cz - rz, cz + rz + 1):
                d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2 + ((z - cz) / (rz + 0.5)) ** 2
                if d > 1.0:
                    continue
                if d > 0.55 and rng.random() < ragged:
                    continue
                if extra and rng.random() < extra[1]:
                    g.fill(x, y, z, extra[0])
                else:
                    g.fill(x, y, z, leaf)


def trunk(g, x, z, y0, y1, name, force_at=None):
    for y in range(y0, y1 + 1):
        g.set(x, y, z, name, force=(y == force_at))


# ---- tree shapes; `base` is the layer of the sapling (1 in "from sapling" files, 0 in decorations)

def apple_tree(g, c, base, rng):
    trunk(g, c, c, base, base + 4, "default:tree", force_at=base)
    blob(g, c, base + 5, c, 2, 2, 2, "default:leaves", rng, extra=("default:apple", 0.06))


def jungle_tree(g, c, base, rng, height, roots):
    top = base + height
    trunk(g, c, c, base, top - 1, "default:jungletree", force_at=base)
    if roots:
        # Buttress roots around the foot (not from a sapling: its growth may
        # only touch the sapling's own cell at that height).
        for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            g.set(c + dx, base, c + dz, "default:jungletree", prob=170)
    blob(g, c, top, c, 2, 2, 2, "default:jungleleaves", rng)
    blob(g, c, top - 5, c, 1, 1, 1, "default:jungleleaves", rng, ragged=0.5)


def emergent_jungle_tree(g, c, base, rng, height):
    # Roots reach into the ground below the sapling; they are forced so that they push through soil.
    for y in range(0, base):
        g.set(c, y, c, "default:jungletree", force=True)
    for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        for y in range(base - 2, base + 2):
            g.set(c + dx, y, c + dz, "default:jungletree", force=y < base)
    top = base + height
    trunk(g, c, c, base, top, "default:jungletree", force_at=base)
    blob(g, c, top + 1, c, 3, 2, 3, "default:jungleleaves", rng)
    for y, dx, dz in ((base + 16, 1, 0), (base + 20, 0, -1), (base + 23, -1, 0)):
        g.set(c + dx, y, c + dz, "default:jungletree")
        blob(g, c + 2 * dx, y + 1, c + 2 * dz, 1, 1, 1, "default:jungleleaves", rng, ragged=0.4)


def pine_tree(g, c, base, rng, height, snowy):
    top = base + height
    trunk(g, c, c, base, top - 1, "default:pine_tree", force_at=base)
    layers = []
    y = top
    radius = 0
    while y > base + 2:
        layers.append((y, radius))
        radius = 2 if radius == 0 else (1 if radius == 2 else 2)
        y -= 1
    for y, r in layers:
        for x in range(c - r, c + r + 1):
            for z in range(c - r, c + r + 1):
                corner = abs(x - c) == r and abs(z - c) == r and r > 0
                if corner and rng.random() < 0.6:
                    continue
                g.fill(x, y, z, "default:pine_needles")
    g.fill(c, top + 1, c, "default:pine_needles")
    if snowy:
        sx, sy, sz = g.size
        for x in range(sx):
            for z in range(sz):
                for y in range(sy - 1, -1, -1):
                    if g.get(x, y, z) == "default:pine_needles":
                        g.fill(x, y + 1, z, "default:snow")
                        break


def acacia_tree(g, c, base, rng):
    trunk(g, c, c, base, base + 2, "default:acacia_tree", force_at=base)
    # Two limbs lean out and carry flat crowns.
    for dx, dz in ((1, 1), (-1, -1)):
        g.set(c + dx, base + 3, c + dz, "default:acacia_tree")
        g.set(c + 2 * dx, base + 4, c + 2 * dz, "default:acacia_tree")
        g.set(c + 2 * dx, base + 5, c + 2 * dz, "default:acacia_tree")
        for x in range(c + 2 * dx - 2, c + 2 * dx + 3):
            for z in range(c + 2 * dz - 2, c + 2 * dz + 3):
                if abs(x - c - 2 * dx) == 2 and abs(z - c - 2 * dz) == 2:
                    continue
                g.fill(x, base + 6, z, "default:acacia_leaves")
        for x in range(c + 2 * dx - 1, c + 2 * dx + 2):
            for z in range(c + 2 * dz - 1, c + 2 * dz + 2):
                g.fill(x, base + 7, z, "default:acacia_leaves", prob=200)


def aspen_tree(g, c, base, rng):
    trunk(g, c, c, base, base + 9, "default:aspen_tree", force_at=base)
    blob(g, c, base + 8, c, 2, 3, 2, "default:aspen_leaves", rng, ragged=0.3)


def bush(g, c, base, rng, stem, leaves):
    g.set(c, base, c, stem, force=True)
    for x in range(3):
        for z in range(3):
            for y in (base, base + 1):
                if (x, z) != (c, c) or y != base:
                    if abs(x - c) + abs(z - c) == 2 and y == base + 1:
                        g.fill(x, y, z, leaves, prob=180)
                    else:
                        g.fill(x, y, z, leaves)


def blueberry_bush(g, c, base, rng):
    # No stem: the sapling's cell becomes a (forced) leaf node; a few carry berries.
    g.set(c, base, c, "default:blueberry_bush_leaves", force=True)
    for x in range(3):
        for z in range(3):
            for y in (base, base + 1):
                if abs(x - c) + abs(z - c) == 2 and y == base + 1:
                    continue
                name = ("default:blueberry_bush_leaves_with_berries" if rng.random() < 0.3
                        else "default:blueberry_bush_leaves")
                g.fill(x, y, z, name)


def large_cactus(g, c, base, rng):
    trunk(g, c, c, base, base + 4, "default:cactus", force_at=base)
    for dx, dz, y in ((1, 0, base + 1), (-1, 0, base + 2)):
        g.set(c + dx, y, c + dz, "default:cactus")
        g.set(c + 2 * dx, y, c + 2 * dz, "default:cactus")
        g.set(c + 2 * dx, y + 1, c + 2 * dz, "default:cactus")
        g.set(c + 2 * dx, y + 2, c + 2 * dz, "default:cactus", prob=170)


def log(g, name, length):
    # A fallen trunk lying along x (facing rotation 12 lays a trunk on the x axis).
    for x in range(length):
        g.set(x, 0, 0, name, prob=ALWAYS if 0 < x < length - 1 else 200, param2=12)


def main():
    files = []

    def tree(name, size, builder, base, *args):
        rng = random.Random(name)
        g = Grid(*size)
        c = size[0] // 2
        builder(g, c, base, rng, *args)
        files.append((name, g))

    # From a sapling: (file, size, builder, sapling layer, ...). The sapling sits
    # at the centre column; the corner offsets of the growth step match these sizes.
    tree("apple_tree_from_sapling.mts", (7, 8, 7), apple_tree, 1)
    tree("jungle_tree_from_sapling.mts", (5, 16, 5), jungle_tree, 1, 12, False)
    tree("emergent_jungle_tree_from_sapling.mts", (7, 37, 7), emergent_jungle_tree, 5, 27)
    tree("pine_tree_from_sapling.mts", (5, 15, 5), pine_tree, 1, 11, False)
    tree("small_pine_tree_from_sapling.mts", (5, 12, 5), pine_tree, 1, 8, False)
    tree("snowy_pine_tree_from_sapling.mts", (5, 15, 5), pine_tree, 1, 11, True)
    tree("snowy_small_pine_tree_from_sapling.mts", (5, 12, 5), pine_tree, 1, 8, True)
    tree("acacia_tree_from_sapling.mts", (9, 9, 9), acacia_tree, 1)
    tree("aspen_tree_from_sapling.mts", (5, 13, 5), aspen_tree, 1)
    # Bushes and the large cactus serve sapling growth and decorations alike.
    tree("bush.mts", (3, 3, 3), bush, 1, "default:bush_stem", "default:bush_leaves")
    tree("acacia_bush.mts", (3, 3, 3), bush, 1, "default:acacia_bush_stem", "default:acacia_bush_leaves")
    tree("pine_bush.mts", (3, 3, 3), bush, 1, "default:pine_bush_stem", "default:pine_bush_needles")
    tree("blueberry_bush.mts", (3, 2, 3), blueberry_bush, 0)
    tree("large_cactus.mts", (5, 7, 5), large_cactus, 1)

    # Decorations of the map generator, standing on the ground.
    tree("apple_tree.mts", (7, 8, 7), apple_tree, 1)
    tree("jungle_tree.mts", (5, 16, 5), jungle_tree, 1, 12, True)
    # 32 tall and lowered by 4 into the ground: roots below layer 4, the soil.
    tree("emergent_jungle_tree.mts", (7, 32, 7), emergent_jungle_tree, 5, 23)
    tree("pine_tree.mts", (5, 15, 5), pine_tree, 1, 11, False)
    tree("small_pine_tree.mts", (5, 12, 5), pine_tree, 1, 8, False)
    tree("acacia_tree.mts", (9, 9, 9), acacia_tree, 1)
    tree("aspen_tree.mts", (5, 13, 5), aspen_tree, 1)
    for species, trunk_name, length in (("apple", "default:tree", 3), ("jungle", "default:jungletree", 4),
                                        ("pine", "default:pine_tree", 3), ("acacia", "default:acacia_tree", 3),
                                        ("aspen", "default:aspen_tree", 3)):
        g = Grid(length, 1, 1)
        log(g, trunk_name, length)
        files.append((species + "_log.mts", g))

    for name, g in files:
        g.dump(HERE, name)
    # Papyrus on its soil: a column of 2 or 3 stalks. Only the top layer is
    # left out by chance: the engine drops such a layer without lowering the
    # layers above it, so a chance layer under another would leave a stalk
    # floating over a gap.
    g = Grid(1, 4, 1)
    for y in range(1, 4):
        g.set(0, y, 0, "default:papyrus")
    g.dump(HERE, "papyrus.mts", yslice=[255, 255, 255, 170])


if __name__ == "__main__":
    main()
