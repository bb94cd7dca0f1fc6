#!/usr/bin/env python3
"""Writes the structure schematic files of the module vkt_structures.

The files are JSON in the format the engine's schematic reader documents
(engine/map/schematic.h). Run it from anywhere; it writes next to itself:

    python3 mods/vkt_structures/schematics/make_schematics.py

Conventions the placer relies on:
- Every palette name is a node of this game, or a stone-brick stair of the
  extended stairs module, whose cells stay empty until that module exists.
- No cell holds a node whose construct sets it up, except the igloo
  basement's chest: the placer runs its construct and fills it.
- The igloo top and basement share a 9 x 7 footprint. The top's hatch cell
  (7, 0, 3) is air and the basement's ladder runs up the column (7, 1..4, 3)
  against the wall at x = 8, so the shaft the placer digs below the hatch
  meets it for every rotation. The basement chest stands at (5, 1, 5).
- Interiors are written as air, so the forced placements clear them.
- Shapes are fixed (a seeded generator decides the ragged ones), so running
  the script again writes the same files.
"""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
from schematic_grid import Grid  # noqa: E402

PREFIX = "vkt_structures_"
SNOW = "default:snowblock"
BRICK = "vkt_core:stonebrick"
LADDER_WALL_PLUS_X = 2  # wall mounting of a ladder hanging on the wall toward +x


def box(g, x0, y0, z0, x1, y1, z1, name):
    for x in range(x0, x1 + 1):
        for y in range(y0, y1 + 1):
            for z in range(z0, z1 + 1):
                g.set(x, y, z, name)


def shell(g, x0, y0, z0, x1, y1, z1, wall, inside="air"):
    """A hollow box: walls, floor and roof of `wall`, the rest `inside`."""
    for x in range(x0, x1 + 1):
        for y in range(y0, y1 + 1):
            for z in range(z0, z1 + 1):
                edge = x in (x0, x1) or y in (y0, y1) or z in (z0, z1)
                g.set(x, y, z, wall if edge else inside)


def igloo_top():
    g = Grid(9, 5, 7)
    for x in range(9):
        for z in range(7):
            corner = x in (0, 8) and z in (0, 6)
            if corner:
                continue
            for y in range(5):
                edge = x in (0, 8) or z in (0, 6) or y in (0, 4)
                g.set(x, y, z, SNOW if edge else "air")
    g.set(0, 1, 3, "air")  # the door
    g.set(0, 2, 3, "air")
    g.set(4, 2, 0, "default:ice")  # windows
    g.set(4, 2, 6, "default:ice")
    g.set(7, 0, 3, "air")  # the hatch above the shaft
    return g


def igloo_basement():
    g = Grid(9, 5, 7)
    shell(g, 0, 0, 0, 8, 4, 6, BRICK)
    for y in range(1, 5):
        g.set(7, y, 3, "vkt_core:ladder", param2=LADDER_WALL_PLUS_X)
    g.set(5, 1, 5, "default:chest")
    for x in range(1, 4):
        g.set(x, 1, 1, "default:wood")
    box(g, 1, 0, 2, 3, 0, 4, "vkt_core:stonebrickmossy")
    return g


def village():
    g = Grid(16, 7, 16)
    box(g, 0, 0, 0, 15, 0, 15, "default:dirt_with_grass")
    box(g, 7, 0, 0, 8, 0, 15, "default:gravel")
    for x0 in (1, 10):
        shell(g, x0, 0, 3, x0 + 4, 5, 8, "default:wood")
        box(g, x0, 0, 3, x0 + 4, 0, 8, "default:cobble")
        for y in range(1, 5):
            for x, z in ((x0, 3), (x0 + 4, 3), (x0, 8), (x0 + 4, 8)):
                g.set(x, y, z, "default:tree")
        door_x = x0 + 4 if x0 == 1 else x0
        g.set(door_x, 1, 5, "air")
        g.set(door_x, 2, 5, "air")
        g.set(x0 + 2, 2, 3, "default:glass")
        g.set(x0 + 2, 2, 8, "default:glass")
    shell(g, 3, 0, 11, 12, 1, 14, "default:cobble")
    box(g, 4, 1, 12, 11, 1, 13, "default:water_source")
    return g


def desert_well():
    g = Grid(5, 5, 5)
    box(g, 0, 0, 0, 4, 1, 4, "default:sandstone")
    g.set(2, 1, 2, "default:water_source")
    for x, z in ((1, 1), (1, 3), (3, 1), (3, 3)):
        box(g, x, 2, z, x, 3, z, "default:sandstone")
    box(g, 1, 4, 1, 3, 4, 3, "default:sandstonebrick")
    for x in range(5):
        for z in range(5):
            for y in (2, 3):
                if (x, z) not in ((1, 1), (1, 3), (3, 1), (3, 3)):
                    g.set(x, y, z, "air")
    return g


def desert_temple():
    g = Grid(21, 20, 21)
    # A buried chamber (the 12 layers below the ground) under a stepped pyramid.
    shell(g, 0, 0, 0, 20, 12, 20, "default:sandstonebrick")
    box(g, 9, 1, 9, 11, 1, 11, "default:desert_stone")
    for step in range(7):
        lo, hi, y = step + 1, 19 - step, 12 + step + 1
        for x in range(lo, hi + 1):
            for z in range(lo, hi + 1):
                rim = x in (lo, hi) or z in (lo, hi)
                g.set(x, y, z, "default:sandstone" if rim else "air")
    box(g, 10, 1, 10, 10, 18, 10, "air")  # the shaft into the chamber
    return g


def witch_hut():
    g = Grid(7, 8, 9)
    for x, z in ((0, 0), (6, 0), (0, 8), (6, 8)):
        box(g, x, 0, z, x, 2, z, "default:tree")
    box(g, 0, 3, 0, 6, 3, 8, "default:wood")
    shell(g, 1, 3, 1, 5, 6, 7, "default:junglewood")
    g.set(3, 4, 1, "air")
    g.set(3, 5, 1, "air")
    g.set(1, 5, 4, "default:glass")
    g.set(5, 5, 4, "default:glass")
    box(g, 0, 7, 0, 6, 7, 8, "default:wood")
    return g


def ice_spike(height, radius):
    side = 2 * radius + 1
    g = Grid(side, height, side)
    for y in range(height):
        r = radius * (height - y) / height
        for x in range(side):
            for z in range(side):
                dx, dz = x - radius, z - radius
                if dx * dx + dz * dz <= r * r + 0.5:
                    g.set(x, y, z, "default:ice")
    return g


def boulder(side, seed):
    rng = random.Random(seed)
    g = Grid(side, side, side)
    c = (side - 1) / 2
    for x in range(side):
        for y in range(side):
            for z in range(side):
                d = ((x - c) ** 2 + (y - c) ** 2 + (z - c) ** 2) ** 0.5
                if d <= c + 0.4:
                    rim = d > c - 0.6
                    g.set(x, y, z, "default:mossycobble" if rng.random() < 0.4 else "default:cobble",
                          prob=160 if rim else 255)
    return g


def fossil_skull(variant):
    rng = random.Random(100 + variant)
    g = Grid(5, 5, 5)
    for x in range(5):
        for y in range(5):
            for z in range(5):
                shellcell = x in (0, 4) or y in (0, 4) or z in (0, 4)
                if shellcell and rng.random() < 0.35 + 0.1 * variant:
                    g.set(x, y, z, "default:coral_skeleton")
    g.set(1, 2, 0, "default:coral_skeleton")
    g.set(3, 2, 0, "default:coral_skeleton")
    return g


def fossil_spine(variant):
    length = 6 + variant
    g = Grid(3, 3, length)
    for z in range(length):
        g.set(1, 1, z, "default:coral_skeleton")
        if z % 2 == 0:
            for x in (0, 2):
                g.set(x, 1 + (variant % 2), z, "default:coral_skeleton")
    return g


def end_exit_portal():
    g = Grid(7, 5, 7)
    for x in range(7):
        for z in range(7):
            d = (x - 3) ** 2 + (z - 3) ** 2
            if d <= 10:
                g.set(x, 0, z, "default:obsidian")
                if d > 4:
                    g.set(x, 1, z, "default:obsidian")
                else:
                    g.set(x, 1, z, "air")
    box(g, 3, 1, 3, 3, 4, 3, "default:obsidian")
    return g


STAIR = "vkt_stairs:stair_stonebrick"
FACING_PLUS_Z, FACING_MINUS_Z = 0, 2


def end_portal_room_simple():
    # 13 x 8 x 13: one row short of the placer's 14 x 9 x 14 search box on
    # each side, which the placement leaves as it is.
    g = Grid(13, 8, 13)
    rng = random.Random(7)
    shell(g, 0, 0, 0, 12, 7, 12, BRICK)
    for x in range(1, 12):
        for z in range(1, 12):
            if rng.random() < 0.1:
                g.set(x, 0, z, "vkt_core:stonebrickcracked")
    box(g, 4, 1, 4, 8, 1, 8, BRICK)  # the dais, with stairs leading up from both sides
    box(g, 5, 1, 5, 7, 1, 7, "default:lava_source")
    for x in range(5, 8):
        g.set(x, 1, 3, STAIR, param2=FACING_PLUS_Z)
        g.set(x, 1, 9, STAIR, param2=FACING_MINUS_Z)
    g.set(4, 1, 3, STAIR + "_outer", param2=FACING_PLUS_Z)
    g.set(8, 1, 9, STAIR + "_inner", param2=FACING_MINUS_Z)
    for x in (0, 12):
        g.set(x, 2, 6, "air")
        g.set(x, 3, 6, "air")
    return g


def main():
    files = {
        "igloo_top": igloo_top(),
        "igloo_basement": igloo_basement(),
        "village": village(),
        "desert_well": desert_well(),
        "desert_temple": desert_temple(),
        "witch_hut": witch_hut(),
        "ice_spike_small": ice_spike(8, 1),
        "ice_spike_large": ice_spike(16, 2),
        "boulder": boulder(5, 1),
        "boulder_small": boulder(3, 2),
        "end_exit_portal": end_exit_portal(),
        "end_portal_room_simple": end_portal_room_simple(),
    }
    for v in range(1, 5):
        files["fossil_skull_%d" % v] = fossil_skull(v)
        files["fossil_spine_%d" % v] = fossil_spine(v)
    for name, grid in files.items():
        grid.dump(HERE, PREFIX + name + ".mts")


if __name__ == "__main__":
    main()
