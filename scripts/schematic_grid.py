"""A box of schematic cells, written as a file of the engine's schematic
format (engine/map/schematic.h). Shared by the modules' schematic scripts."""

import json
import os

NEVER = 0      # placement chance of a cell that is left as it is
ALWAYS = 255


class Grid:
    def __init__(self, sx, sy, sz, lowest_layer=0):
        """Layers below `lowest_layer` (a soil layer) are never set."""
        self.size = (sx, sy, sz)
        self.lowest_layer = lowest_layer
        self.palette = ["air"]
        self.cells = {}  # (x, y, z) -> (index, prob, param2, force)

    def index(self, name):
        if name not in self.palette:
            self.palette.append(name)
        return self.palette.index(name)

    def inside(self, x, y, z):
        sx, sy, sz = self.size
        return 0 <= x < sx and self.lowest_layer <= y < sy and 0 <= z < sz

    def set(self, x, y, z, name, prob=ALWAYS, param2=0, force=False):
        if self.inside(x, y, z):
            self.cells[(x, y, z)] = (self.index(name), prob, param2, force)

    def fill(self, x, y, z, name, prob=ALWAYS, param2=0):
        """Sets a cell only where nothing was set yet (crowns never cut trunks)."""
        if self.inside(x, y, z) and (x, y, z) not in self.cells:
            self.set(x, y, z, name, prob, param2)

    def has(self, x, y, z):
        return (x, y, z) in self.cells

    def get(self, x, y, z):
        c = self.cells.get((x, y, z))
        return self.palette[c[0]] if c else None

    def dump(self, folder, name, yslice=None):
        sx, sy, sz = self.size
        out = []
        for z in range(sz):
            for y in range(sy):
                for x in range(sx):
                    c = self.cells.get((x, y, z))
                    if c is None:
                        out.append([0, NEVER, 0, 0])
                    elif c[1] == ALWAYS and c[2] == 0 and not c[3]:
                        out.append(c[0])
                    else:
                        out.append([c[0], c[1], c[2], 1 if c[3] else 0])
        doc = {"size": [sx, sy, sz], "palette": self.palette, "cells": out}
        if yslice:
            doc["yslice_prob"] = yslice
        with open(os.path.join(folder, name), "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
