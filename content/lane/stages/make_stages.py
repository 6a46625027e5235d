#!/usr/bin/env python3
"""Writes assets/StageData/Stage_1.json .. Stage_10.json from the layouts below.

The JSON files are what ships; this script only keeps the layouts readable
and checks them while writing. Run it from anywhere after editing a layout.

A layout is a list of rows along the lane, front to back. Slots: L = -2.5,
C = 0, R = 2.5 (the player steers within -3.5 .. 3.5). Row kinds:

  ("target", slot, level)            one target
  ("pair", slot, level, slot, level) a collectable target beside a strong one
                                     (the laser drains the weaker one first and
                                     never reaches the other: she blocks her lane)
  ("gates", (op, v), (op, v))        left and right gate, side by side
  ("obstacles", slot, ...)           fixed obstacles
  ("mover",)                         a moving obstacle sweeping the middle:
                                     only the edges (x = +-3.5) are safe
  ("bonus", op, v)                   a moving gate sweeping the middle
  ("money", slot, ...), ("item", slot)

While writing, the script follows a careful player (good gates, every item,
every collectable target; the bonus gates are not counted on) and checks
that every collectable target is at or below that player's level and every
strong one above it. Every layout also blocks the middle at least once, so a
run without steering is lost.
"""
import json
import os

L, C, R = -2.5, 0.0, 2.5
ADD, SUB, MUL, DIV = 0, 1, 2, 3
MOVING_OBSTACLE = "Resources/Prefab/Obstacle/MovingObstacle"
START_Z = 20.0
# Distance to the next row, by kind. Targets stand at least 14 apart, so the
# laser has time to drain each one after the previous has fallen behind.
STEP = {"target": 14, "pair": 14, "gates": 12, "obstacles": 9, "mover": 12, "bonus": 12,
        "money": 6, "item": 6}

LAYOUTS = {
    1: [  # steering and the laser, one idea at a time
        ("target", C, 1),
        ("money", L, R),
        ("target", C, 1),
        ("gates", (ADD, 2), (SUB, 1)),
        ("pair", L, 4, R, 8),
        ("item", L),
        ("obstacles", C),
        ("money", L),
        ("pair", L, 6, C, 12),
    ],
    2: [
        ("target", C, 1),
        ("money", L, C),
        ("gates", (SUB, 1), (ADD, 2)),
        ("pair", R, 3, L, 7),
        ("obstacles", L, C),
        ("item", R),
        ("pair", R, 5, C, 11),
        ("money", R, R),
        ("obstacles", C),
        ("pair", L, 6, R, 14),
    ],
    3: [
        ("target", C, 1),
        ("gates", (ADD, 2), (SUB, 2)),
        ("pair", L, 3, C, 8),
        ("mover",),
        ("money", L, R),
        ("item", R),
        ("gates", (SUB, 3), (ADD, 3)),
        ("pair", R, 7, L, 16),
        ("obstacles", L, C),
        ("pair", R, 8, C, 18),
    ],
    4: [
        ("target", C, 1),
        ("money", R),
        ("gates", (MUL, 2), (DIV, 2)),
        ("pair", L, 4, R, 10),
        ("obstacles", C, R),
        ("item", L),
        ("pair", L, 6, C, 14),
        ("mover",),
        ("gates", (SUB, 4), (ADD, 4)),
        ("money", R, R),
        ("pair", R, 10, C, 22),
        ("obstacles", L, C),
        ("target", R, 9),
    ],
    5: [
        ("target", C, 1),
        ("gates", (ADD, 3), (SUB, 3)),
        ("pair", L, 5, R, 12),
        ("bonus", ADD, 3),
        ("obstacles", C),
        ("item", L),
        ("pair", L, 6, C, 15),
        ("gates", (DIV, 2), (MUL, 2)),
        ("money", R, C),
        ("pair", R, 12, L, 28),
        ("mover",),
        ("obstacles", L, C),
        ("pair", R, 14, C, 32),
    ],
    6: [
        ("target", C, 1),
        ("money", L, R),
        ("gates", (MUL, 2), (SUB, 2)),
        ("pair", L, 4, C, 10),
        ("obstacles", C, R),
        ("item", L),
        ("mover",),
        ("pair", R, 6, L, 15),
        ("gates", (SUB, 6), (ADD, 6)),
        ("money", R, R),
        ("pair", R, 12, C, 28),
        ("obstacles", L, C),
        ("bonus", ADD, 4),
        ("pair", R, 14, L, 32),
    ],
    7: [
        ("target", C, 1),
        ("gates", (ADD, 4), (DIV, 2)),
        ("pair", L, 6, R, 14),
        ("obstacles", C, R),
        ("item", L),
        ("mover",),
        ("gates", (SUB, 5), (MUL, 2)),
        ("pair", R, 14, C, 32),
        ("money", R, C),
        ("obstacles", L),
        ("pair", C, 16, L, 36),
        ("bonus", MUL, 2),
        ("obstacles", C),
        ("pair", L, 17, R, 40),
    ],
    8: [
        ("target", C, 1),
        ("money", L, C, R),
        ("gates", (MUL, 2), (DIV, 3)),
        ("pair", R, 4, L, 12),
        ("obstacles", C, L),
        ("mover",),
        ("item", R),
        ("pair", R, 6, C, 16),
        ("gates", (SUB, 8), (ADD, 8)),
        ("money", R, R),
        ("pair", R, 15, C, 36),
        ("mover",),
        ("obstacles", L, C),
        ("pair", R, 16, L, 40),
        ("gates", (DIV, 2), (MUL, 2)),
        ("pair", R, 34, C, 80),
    ],
    9: [
        ("target", C, 1),
        ("gates", (ADD, 5), (SUB, 5)),
        ("pair", L, 6, R, 15),
        ("obstacles", C, R),
        ("mover",),
        ("item", L),
        ("pair", L, 8, C, 18),
        ("gates", (DIV, 2), (MUL, 3)),
        ("money", R, C),
        ("pair", R, 24, L, 50),
        ("bonus", ADD, 6),
        ("obstacles", L, C),
        ("pair", R, 26, C, 54),
        ("mover",),
        ("gates", (SUB, 9), (ADD, 9)),
        ("pair", R, 36, L, 74),
    ],
    10: [
        ("target", C, 1),
        ("money", L, R),
        ("gates", (MUL, 2), (SUB, 3)),
        ("pair", L, 4, C, 12),
        ("obstacles", C, R),
        ("item", L),
        ("mover",),
        ("pair", R, 6, L, 16),
        ("gates", (ADD, 6), (DIV, 2)),
        ("money", L, C),
        ("pair", L, 13, R, 32),
        ("obstacles", C, R),
        ("bonus", ADD, 5),
        ("pair", L, 14, C, 34),
        ("gates", (DIV, 3), (MUL, 2)),
        ("mover",),
        ("pair", R, 30, L, 70),
        ("obstacles", L, C),
        ("pair", R, 31, C, 76),
    ],
}


def vec(x=0.0, y=0.0, z=0.0):
    return {"x": x, "y": y, "z": z}


def apply_gate(level, op, v):
    if op == ADD:
        return level + v
    if op == SUB:
        return 1 if level - v < 0 else level - v
    if op == MUL:
        return level * v
    if v == 0:
        return level
    n = int(level / v)
    return 1 if n < 0 else n


def build(number, rows, start_level=1):
    objects = []
    level = start_level
    z = START_Z
    char = (number * 7) % 20
    blocked_middle = False

    def character():
        nonlocal char
        char = (char + 3) % 20
        return char

    def put(kind, x, y=0.0, **extra):
        o = {"objectType": kind, "position": vec(x, y, z)}
        o.update(extra)
        objects.append(o)

    for row in rows:
        kind = row[0]
        if kind == "target":
            _, slot, lv = row
            assert lv <= level, "stage %d: target at z=%g is level %d > %d" % (number, z, lv, level)
            put("Woman", slot, stackId=character(), girlLevel=lv)
            level += 1
        elif kind == "pair":
            _, slot, lv, red_slot, red = row
            assert lv <= level < red, "stage %d: pair at z=%g: %d, %d, %d" % (number, z, lv, level, red)
            put("Woman", slot, stackId=character(), girlLevel=lv)
            put("Woman", red_slot, stackId=character(), girlLevel=red)
            blocked_middle |= red_slot == C
            level += 1
        elif kind == "gates":
            _, left, right = row
            a, b = apply_gate(level, *left), apply_gate(level, *right)
            assert a != b, "stage %d: gates at z=%g do the same" % (number, z)
            put("Gate", -2.25, gateOperator=left[0], gateValue=left[1])
            put("Gate", 2.25, gateOperator=right[0], gateValue=right[1])
            level = max(a, b)
        elif kind == "obstacles":
            for slot in row[1:]:
                put("Obstacle", slot)
            blocked_middle |= C in row[1:]
        elif kind == "mover":
            # Not counted as a block: it may be away from the middle as the player passes.
            put("MovingGate", 0.0, prefabPath=MOVING_OBSTACLE)
        elif kind == "bonus":
            _, op, v = row
            assert apply_gate(10, op, v) > 10, "stage %d: a bonus gate must help" % number
            put("MovingGate", 0.0, gateOperator=op, gateValue=v)
        elif kind == "money":
            for slot in row[1:]:
                put("Money", slot, 0.65)
        elif kind == "item":
            put("Item", row[1], 0.65)
            level += 1
        else:
            raise ValueError(kind)
        z += STEP[kind]
    assert blocked_middle, "stage %d never blocks the middle" % number
    put("FinishLine", 0.0)
    return {
        "stageNumber": number,
        "stageName": "Stage %d" % number,
        "playerData": {
            "position": vec(),
            "rotation": vec(),
            "scale": vec(1.0, 1.0, 1.0),
            "moveSpeed": 5.0,
            "laserSlowDownRatio": 0.6,
            "cameraZOffset": -4.2,
            "stackCount": 0,
            "stackDistanceZ": 0.75,
        },
        "objects": objects,
    }, level, z


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.normpath(os.path.join(here, "..", "..", "..", "assets", "StageData"))
    os.makedirs(out, exist_ok=True)
    for number, rows in sorted(LAYOUTS.items()):
        stage, level, length = build(number, rows)
        with open(os.path.join(out, "Stage_%d.json" % number), "w") as f:
            json.dump(stage, f, indent=2)
            f.write("\n")
        print("Stage_%d: %d objects, finish at z=%g, careful level %d"
              % (number, len(stage["objects"]), length, level))


if __name__ == "__main__":
    main()
