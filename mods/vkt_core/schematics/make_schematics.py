#!/usr/bin/env python3
"""Writes the tree schematic files of the extended family (module vkt_core).

The files are JSON in the format the engine's schematic reader documents
(engine/map/schematic.h). Run it from anywhere; it writes next to itself:

    python3 mods/vkt_core/schematics/make_schematics.py

Every file here grows from saplings, so all of them keep these conventions:
- The footprint is square and the sapling cell is its centre column (odd
  sides), or the sapling square is its central 2x2 (even sides: dark oak and
  the huge trees). Turning the file about the vertical axis therefore leaves
  the trunk over the sapling cells, so the generators may rotate at random.
- Layer 0 is the soil below the saplings and is never placed; layer 1 is the
  saplings' level, and each sapling cell holds a forced trunk.
- Leaves at the crown's rim carry placement chances, so that grown trees vary;
  trunks are always placed. Branches are bark blocks, which look the same from
  every side and so need no rotation of their own.
- Shapes are fixed (a seeded generator decides the ragged crowns), so running
  the script again writes the same files.
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
from schematic_grid import ALWAYS, Grid  # noqa: E402

RIM = 190   # placement chance of leaves at the edge of a crown
BASE = 1    # the saplings' layer

# Wall mountings of a vine: the direction from the vine to its support.
WALL = {(1, 0): 2, (-1, 0): 3, (0, 1): 4, (0, -1): 5}


class Tree:
    """A grid with the species' node names and the sapling footprint."""

    def __init__(self, side, height, species, rng):
        self.g = Grid(side, height, side, lowest_layer=BASE)
        self.trunk = "vkt_core:" + species[0]
        self.bark = "vkt_core:" + species[1]
        self.leaves = "vkt_core:" + species[2]
        self.rng = rng
        lo = (side - 1) // 2
        self.columns = [(lo, lo)] if side % 2 else [(x, z) for x in (lo, lo + 1) for z in (lo, lo + 1)]
        # The crown's centre line.
        self.cx = self.cz = (side - 1) / 2

    def stem(self, top):
        """The trunk over every sapling cell, forced in the saplings' own layer."""
        for x, z in self.columns:
            for y in range(BASE, top + 1):
                self.g.set(x, y, z, self.trunk, force=(y == BASE))

    def limb(self, path):
        for x, y, z in path:
            self.g.set(x, y, z, self.bark)

    def blob(self, cx, cy, cz, rx, ry, rz, ragged=0.3):
        """An ellipsoid of leaves; cells near its surface are placed by chance."""
        for x in range(math.floor(cx - rx), math.ceil(cx + rx) + 1):
            for y in range(math.floor(cy - ry), math.ceil(cy + ry) + 1):
                for z in range(math.floor(cz - rz), math.ceil(cz + rz) + 1):
                    d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2 + ((z - cz) / (rz + 0.5)) ** 2
                    if d > 1.0:
                        continue
                    rim = d > 0.6
                    if rim and self.rng.random() < ragged:
                        continue
                    self.g.fill(x, y, z, self.leaves, RIM if rim else ALWAYS)

    def disc(self, cx, y, cz, r, rim_chance=RIM):
        """One flat layer of leaves within radius r; the outermost ring by chance."""
        for x in range(math.floor(cx - r), math.ceil(cx + r) + 1):
            for z in range(math.floor(cz - r), math.ceil(cz + r) + 1):
                d = math.hypot(x - cx, z - cz)
                if d > r + 0.25:
                    continue
                self.g.fill(x, y, z, self.leaves, rim_chance if d > r - 0.75 else ALWAYS)

    def vines(self, chance):
        """Vines hang down the trunk's outer faces, from just under the crown."""
        trunk = self.g.index(self.trunk)
        for (x, z) in self.columns:
            top = max(y for (tx, y, tz), c in self.g.cells.items() if (tx, tz) == (x, z) and c[0] == trunk)
            for (dx, dz), wall in WALL.items():
                vx, vz = x - dx, z - dz  # the vine's cell; its support lies in direction (dx, dz)
                if (vx, vz) in self.columns or self.rng.random() > chance:
                    continue
                y = top
                while y > BASE and self.g.has(vx, y, vz):
                    y -= 1
                for _ in range(self.rng.randint(3, 8)):
                    if y <= BASE or self.g.has(vx, y, vz):
                        break
                    self.g.set(vx, y, vz, "vkt_core:vine", prob=220, param2=wall)
                    y -= 1


OAK = ("tree", "tree_bark", "leaves")
DARK_OAK = ("darktree", "darktree_bark", "darkleaves")
BIRCH = ("birchtree", "birchtree_bark", "birchleaves")
SPRUCE = ("sprucetree", "sprucetree_bark", "spruceleaves")
ACACIA = ("acaciatree", "acaciatree_bark", "acacialeaves")
JUNGLE = ("jungletree", "jungletree_bark", "jungleleaves")


# ---- oaks

def oak_classic(t):
    top = BASE + 4
    t.stem(top)
    c = int(t.cx)
    for y, r in ((top - 1, 2), (top, 2), (top + 1, 1), (top + 2, 1)):
        for x in range(c - r, c + r + 1):
            for z in range(c - r, c + r + 1):
                corner = abs(x - c) == r and abs(z - c) == r
                if corner and (r == 2 or y == top + 2):
                    continue  # rounded corners, a plus on top
                edge = abs(x - c) == r or abs(z - c) == r
                t.g.fill(x, y, z, t.leaves, RIM if edge else ALWAYS)


def oak_balloon(t, height, radius):
    top = BASE + height
    t.stem(top - 1)
    t.blob(t.cx, top, t.cz, radius, radius, radius, ragged=0.2)


def oak_branched(t, height, radius, branches):
    top = BASE + height
    t.stem(top)
    t.blob(t.cx, top + 1, t.cz, radius, radius - 1, radius, ragged=0.25)
    c = int(t.cx)
    for dx, dz, y in branches:
        path = [(c + dx, y, c + dz), (c + 2 * dx, y + 1, c + 2 * dz)]
        t.limb(path)
        bx, by, bz = path[-1]
        t.blob(bx, by + 1, bz, 1.5, 1, 1.5, ragged=0.35)


# ---- dark oak: a short, thick 2x2 trunk under a broad, flat crown

def dark_oak(t):
    top = BASE + 6
    t.stem(top)
    lo = int(t.cx)
    for dx, dz in ((-1, 0), (2, 1), (0, 2), (1, -1)):
        t.limb([(lo + dx, top - 1, lo + dz)])
    t.disc(t.cx, top - 1, t.cz, 2.6)
    t.disc(t.cx, top, t.cz, 3.5)
    t.disc(t.cx, top + 1, t.cz, 3.2)
    t.disc(t.cx, top + 2, t.cz, 2.0)


# ---- birch: a slim white trunk with a narrow crown

def birch(t):
    top = BASE + 6
    t.stem(top)
    c = int(t.cx)
    for y, r in ((top - 3, 2), (top - 2, 2), (top - 1, 1), (top, 1), (top + 1, 0)):
        for x in range(c - r, c + r + 1):
            for z in range(c - r, c + r + 1):
                corner = r > 0 and abs(x - c) == r and abs(z - c) == r
                if corner and t.rng.random() < 0.6:
                    continue
                edge = r > 0 and (abs(x - c) == r or abs(z - c) == r)
                t.g.fill(x, y, z, t.leaves, RIM if edge else ALWAYS)


# ---- spruces: cones of alternating wide and narrow layers

def spruce(t, height, lowest, widest):
    top = BASE + height
    t.stem(top - 1)
    t.g.fill(int(t.cx), top, int(t.cz), t.leaves)
    t.g.fill(int(t.cx), top + 1, int(t.cz), t.leaves)
    y = top - 1
    r = 1.0
    wide = True
    while y >= BASE + lowest:
        radius = min(widest, r) if wide else max(0.8, min(widest, r) - 1)
        t.disc(t.cx, y, t.cz, radius)
        if not wide:
            r += 0.6
        wide = not wide
        y -= 1


def huge_spruce(t, height, bare):
    top = BASE + height
    t.stem(top - 1)
    t.disc(t.cx, top, t.cz, 1.0)
    t.disc(t.cx, top + 1, t.cz, 0.6)
    y = top - 1
    r = 1.5
    layer = 0
    while y >= BASE + bare:
        radius = min(4.4, r) - (1.2 if layer % 3 == 2 else 0)
        t.disc(t.cx, y, t.cz, max(1.2, radius))
        r += 0.3
        layer += 1
        y -= 1


# ---- acacias: a short trunk that forks into leaning limbs under flat crowns

def acacia(t, height, limbs):
    fork = BASE + height
    t.stem(fork)
    c = int(t.cx)
    for dx, dz, reach, rise in limbs:
        x, y, z = c, fork, c
        path = []
        for i in range(reach):
            x += dx
            z += dz
            y += 1 if i < rise else 0
            path.append((x, y, z))
        t.limb(path)
        t.g.set(x, y + 1, z, t.trunk)
        t.disc(x, y + 2, z, 2.6)
        t.disc(x, y + 3, z, 1.5)


# ---- jungle trees

def jungle(t, height):
    top = BASE + height
    t.stem(top - 1)
    t.blob(t.cx, top, t.cz, 2, 1.5, 2, ragged=0.3)
    t.blob(t.cx, top - 5, t.cz, 1, 1, 1, ragged=0.5)
    t.vines(0.35)


def huge_jungle(t, height, branches):
    top = BASE + height
    t.stem(top)
    t.blob(t.cx, top + 1, t.cz, 5, 2, 5, ragged=0.3)
    lo = int(t.cx)
    for dx, dz, y in branches:
        x0 = lo + (1 if dx > 0 else 0)
        z0 = lo + (1 if dz > 0 else 0)
        path = [(x0 + dx, y, z0 + dz), (x0 + 2 * dx, y + 1, z0 + 2 * dz), (x0 + 3 * dx, y + 1, z0 + 3 * dz)]
        t.limb(path)
        bx, by, bz = path[-1]
        t.blob(bx, by + 1, bz, 2, 1, 2, ragged=0.35)
    # Buttress roots at the foot, beside the saplings' square.
    for x, z in t.columns:
        for dx, dz in WALL:
            rx, rz = x + dx, z + dz
            if (rx, rz) not in t.columns and t.rng.random() < 0.5:
                t.g.set(rx, BASE, rz, t.trunk, prob=200)
    t.vines(0.5)


def main():
    files = []

    def tree(name, side, height, species, builder, *args):
        t = Tree(side, height, species, random.Random(name))
        builder(t, *args)
        files.append((name, t.g))

    # Names, footprints and sapling cells as the generators place them.
    tree("vkt_core_oak_classic.mts", 5, 9, OAK, oak_classic)
    tree("vkt_core_oak_balloon.mts", 5, 10, OAK, oak_balloon, 6, 2)
    tree("vkt_core_oak_large_1.mts", 7, 13, OAK, oak_balloon, 8, 3)
    tree("vkt_core_oak_large_2.mts", 9, 15, OAK, oak_branched, 9, 4, [(1, 0, BASE + 5), (-1, 0, BASE + 6)])
    tree("vkt_core_oak_large_3.mts", 7, 12, OAK, oak_branched, 7, 3, [(0, 1, BASE + 4)])
    tree("vkt_core_oak_large_4.mts", 9, 16, OAK, oak_branched, 10, 4,
         [(1, 0, BASE + 5), (0, -1, BASE + 6), (-1, 0, BASE + 7)])
    tree("vkt_core_dark_oak.mts", 8, 11, DARK_OAK, dark_oak)
    tree("vkt_core_birch.mts", 5, 10, BIRCH, birch)
    tree("vkt_core_spruce_1.mts", 7, 11, SPRUCE, spruce, 8, 2, 2.5)
    tree("vkt_core_spruce_2.mts", 7, 13, SPRUCE, spruce, 10, 3, 3.0)
    tree("vkt_core_spruce_3.mts", 7, 15, SPRUCE, spruce, 12, 5, 3.0)
    tree("vkt_core_spruce_huge_1.mts", 10, 24, SPRUCE, huge_spruce, 21, 6)
    tree("vkt_core_spruce_huge_2.mts", 10, 27, SPRUCE, huge_spruce, 24, 8)
    tree("vkt_core_spruce_huge_3.mts", 10, 30, SPRUCE, huge_spruce, 27, 14)
    tree("vkt_core_spruce_huge_4.mts", 10, 22, SPRUCE, huge_spruce, 19, 4)
    tree("vkt_core_acacia_1.mts", 11, 11, ACACIA, acacia, 3, [(1, 1, 3, 2), (-1, -1, 3, 3)])
    tree("vkt_core_acacia_2.mts", 9, 10, ACACIA, acacia, 3, [(1, 0, 2, 2), (-1, 1, 2, 1)])
    tree("vkt_core_acacia_3.mts", 9, 11, ACACIA, acacia, 4, [(0, 1, 2, 2), (0, -1, 2, 1)])
    tree("vkt_core_acacia_4.mts", 7, 10, ACACIA, acacia, 4, [(1, 1, 1, 1)])
    tree("vkt_core_acacia_5.mts", 11, 12, ACACIA, acacia, 4, [(1, 0, 3, 2), (-1, 0, 3, 2), (0, 1, 1, 1)])
    tree("vkt_core_acacia_6.mts", 7, 9, ACACIA, acacia, 3, [(-1, 0, 1, 1)])
    tree("vkt_core_acacia_7.mts", 7, 11, ACACIA, acacia, 5, [(0, -1, 1, 1)])
    tree("vkt_core_jungle_tree.mts", 5, 15, JUNGLE, jungle, 11)
    tree("vkt_core_jungle_tree_huge_1.mts", 14, 28, JUNGLE, huge_jungle, 23,
         [(1, 0, BASE + 14), (-1, 0, BASE + 17), (0, 1, BASE + 19)])
    tree("vkt_core_jungle_tree_huge_2.mts", 14, 33, JUNGLE, huge_jungle, 28,
         [(0, -1, BASE + 15), (1, 0, BASE + 19), (-1, 0, BASE + 22), (0, 1, BASE + 24)])

    for name, g in files:
        g.dump(HERE, name)


if __name__ == "__main__":
    main()
