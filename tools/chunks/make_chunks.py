#!/usr/bin/env python3
"""Writes the 22 chunk scenes (assets/scenes/M*.json) from one table.

Every chunk starts at the previous gate (its origin) and ends at its own gate,
`spacing` above. The numbers come from the level design notes; the reasons
that bind them are kept here so that a change keeps them true:

- A full charge lifts the animal's top 1.2 + 10.51 above the doors it stands
  on. It must stay clear of the closed doors two gates up: any two chunks that
  can follow each other in the easy buckets add up to 12.2 or more (0.29 to
  spare). The starter can follow itself (it is also in the easy bucket), so it
  is 6.1, not less.
- A decoy closes behind the animal when it enters the decoy's trigger, and a
  landing on a decoy is not a landing on a gate. A full charge from the stand
  below the previous gate must therefore never reach a decoy's trigger (its
  bottom is kept 5.9 above the chunk's origin, at least 12.0 above that
  stand), and a full charge from the decoy itself must clear the gate after
  next (the decoy sits `spacing - 6.1` up, so the climb to its gate is 6.1).
- Moving hazards sit beside the centre column until their gate opens, then
  sweep 3 above the gate (2.8 above its door tops) or 1.5 below it.

Run from the repository root: python3 tools/chunks/make_chunks.py
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENES = os.path.join(ROOT, "assets", "scenes")
MATERIALS = "resources/Prefabs/Gameplay/Materials/"

# The shortest chunk that can follow any other in the easy buckets.
SHORTEST = 6.1
# Bottom of a decoy's trigger above its chunk's origin (see above).
DECOY_TRIGGER_BOTTOM = 5.9
TRIGGER_HEIGHT = 1.0

# name: spacing, door slide, cycle waits (open, closed) of the -DoorOpen
# variant, side spikes (x, height below the gate)
PLAIN = {
    "M01": dict(spacing=SHORTEST, offset=1.5, waits=(1.2, 1.0), decoy=False, spikes=None),
    "M02": dict(spacing=7.2, offset=1.5, waits=(1.1, 0.9), decoy=True, spikes=None),
    "M03": dict(spacing=7.6, offset=1.4, waits=(1.0, 0.8), decoy=True, spikes=None),
    "M04": dict(spacing=8.0, offset=1.3, waits=(0.9, 0.7), decoy=True, spikes=(1.8, 1.0)),
    "M05": dict(spacing=9.0, offset=1.2, waits=(0.8, 0.6), decoy=True, spikes=(1.7, 1.0)),
}

# Hazard paths relative to the gate: (x, height above the gate) points.
HAZARD = {
    "M06": dict(spacing=7.2, saws=[("Saw", [(-4, 3), (4, 3)], "PingPong", False, None)]),
    "M07": dict(spacing=7.5, saws=[("Saw", [(4, -1.5), (-4, -1.5)], "PingPong", False, None)]),
    "M08": dict(spacing=7.8,
                saws=[("Saw", [(-3, -1.5), (3, -1.5), (3, 3), (-3, 3)], "Loop", True, None)]),
    "M09": dict(spacing=8.0,
                saws=[("SawLow", [(-4, -1.5), (4, -1.5)], "PingPong", False, None),
                      ("SawHigh", [(-4, 3), (4, 3)], "PingPong", False, 0.5)]),
}
TIERS = {"Slow": 2.0, "Med": 3.5, "Fast": 5.0}


def num(x):
    """A number as the scene files write it: whole values without a point."""
    x = round(float(x), 4)
    return int(x) if x == int(x) else x


def vec(x, y, z=0):
    return [num(x), num(y), num(z)]


def block(name, position, size, material):
    """A solid piece: a box collider with a cube drawn to the same size."""
    return {
        "name": name,
        "transform": {"position": position},
        "components": [{"type": "BoxCollider", "fields": {"size": size}}],
        "children": [{
            "name": "Mesh",
            "transform": {"position": [0, 0, 0], "scale": size},
            "components": [{"type": "MeshRenderer",
                            "fields": {"mesh": "Cube", "material": MATERIALS + material}}],
        }],
    }


def chunk(name, spacing, gate_fields, extra_children, decoy_doors):
    end = vec(0, spacing)
    gate = {"template": "Prefabs/Gameplay/Gate", "name": "Gate",
            "transform": {"position": vec(0, spacing)}}
    if gate_fields:
        gate["overrides"] = {"": {"Gate": gate_fields}}
    children = [
        gate,
        block("FloorLeft", vec(-5.2, spacing), [3, 0.4, 1], "Floor"),
        block("FloorRight", vec(5.2, spacing), [3, 0.4, 1], "Floor"),
        block("SideLeft", vec(-7, spacing / 2), [0.6, num(spacing), 1], "Side"),
        block("SideRight", vec(7, spacing / 2), [0.6, num(spacing), 1], "Side"),
    ] + extra_children
    doors = [f"{name}/Gate/DoorLeft", f"{name}/Gate/DoorRight"]
    if decoy_doors:
        doors += [f"{name}/Decoy/DoorLeft", f"{name}/Decoy/DoorRight"]
    return {"objects": [{
        "name": name,
        "components": [
            {"type": "Chunk", "fields": {"m_endPoint": end}},
            {"type": "GateChunk",
             "fields": {"m_gate": f"{name}/Gate", "m_chunk": name, "m_endPoint": end}},
            {"type": "GateColour",
             "fields": {"m_floors": [f"{name}/FloorLeft", f"{name}/FloorRight"],
                        "m_gates": doors}},
        ],
        "children": children,
    }]}


def plain(name, p, door_open):
    gate_fields = {"m_openOffset": p["offset"]}
    if door_open:
        gate_fields.update({"m_closeOpen": True, "m_closeOpenTimeWaitOpen": p["waits"][0],
                            "m_closeOpenTimeWaitClose": p["waits"][1]})
    extra = []
    if p["decoy"]:
        at = p["spacing"] - SHORTEST
        centre = DECOY_TRIGGER_BOTTOM - at + TRIGGER_HEIGHT / 2
        extra.append({
            "template": "Prefabs/Gameplay/GateFake", "name": "Decoy",
            "transform": {"position": vec(0, at)},
            "overrides": {"": {"GateFake": {"m_openOffset": p["offset"]},
                               "BoxCollider": {"center": vec(0, centre)}}},
        })
    if p["spikes"]:
        x, below = p["spikes"]
        for side, sx in (("SpikeLeft", -x), ("SpikeRight", x)):
            extra.append({"template": "Prefabs/Gameplay/Spike", "name": side,
                          "transform": {"position": vec(sx, p["spacing"] - below)}})
    return chunk(name, p["spacing"], gate_fields, extra, p["decoy"])


def hazard(name, h, speed):
    extra = []
    for saw, points, mode, closed, start in h["saws"]:
        follower = {"points": [vec(x, h["spacing"] + dy) for x, dy in points],
                    "speed": num(speed), "mode": mode, "closed": closed}
        if start is not None:
            follower["startOffset"] = num(start)
        extra.append({"template": "Prefabs/Gameplay/Saw", "name": saw,
                      "overrides": {"": {"PathFollower": follower}}})
    return chunk(name, h["spacing"], None, extra, False)


def dump(value, indent=0):
    """JSON with lists of plain values on one line, everything else indented."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [inner + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def scenes():
    out = {}
    for name, p in PLAIN.items():
        out[name] = plain(name, p, False)
        out[name + "-DoorOpen"] = plain(name + "-DoorOpen", p, True)
    for name, h in HAZARD.items():
        for tier, speed in TIERS.items():
            out[f"{name}-{tier}"] = hazard(f"{name}-{tier}", h, speed)
    return out


def main():
    for name, scene in sorted(scenes().items()):
        with open(os.path.join(SCENES, name + ".json"), "w", encoding="utf-8") as f:
            f.write(dump(scene) + "\n")
    print(f"wrote {len(scenes())} chunk scenes to assets/scenes", file=sys.stderr)


if __name__ == "__main__":
    main()
