#!/usr/bin/env python3
"""Writes the animal roster: templates, their materials, the shared animator
controller and its clips.

Every animal has the same rig, so one controller serves them all:

  <Animal>            body (1 x 1 box, x and rotation frozen), animator, Animal
    Rig               moved by the swap hops (sideways, in an arc)
      Squash          at the feet: scaled for squash and stretch, tilted on a hit
        <parts>       built-in meshes, feet at height 0, the face towards -z
    AimLine           the dotted aim line (shown while charging)
      Marker          the apex marker, spun by ThrowAim

The body's origin is its centre, so the template stands 0.72 up: on doors (or
the start ground) whose top is at 0.2, with the physics skin to spare.

Run from the repository root: python3 tools/animals/make_animals.py
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
MAT = "materials/animals/"
CONTROLLER = "anim/animals/Animal"

# name: colour (lit unless marked unlit)
MATERIALS = {
    "BunnyFur": "#F3EEE7", "BunnyPink": "#F4A6B8",
    "FrogSkin": "#5DBB46", "FrogBelly": "#C9E8A2", "FrogCheek": "#F28FA6",
    "ChickFeather": "#FFD447", "ChickWing": "#F2B52C", "ChickBeak": "#FF8A1F",
    "PenguinCoat": "#2E3250", "PenguinBelly": "#F4F4F4", "PenguinBeak": "#FF9F1C",
    "EyeWhite": ("#FFFFFF", True), "EyeDark": ("#17171C", True),
    "RedGlow": ("#FF2B2B", True),
    "AimMarker": ("#FFE066", True),
}

# A part: name, mesh, material, position, scale, z rotation (degrees), body part?
# Body parts turn red with the glow; eyes keep their look.
def part(name, mesh, material, pos, scale, rot=0, body=True):
    return dict(name=name, mesh=mesh, material=material, pos=pos, scale=scale, rot=rot,
                body=body)


def eyes(y, x, z, size, white=None):
    """A pair of eyes; with `white`, dark pupils on white eyeballs of that size."""
    out = []
    for side, sx in (("Left", -x), ("Right", x)):
        if white:
            out.append(part("Eye" + side, "Sphere", "EyeWhite", (sx, y, z), (white,) * 3,
                            body=False))
            out.append(part("Pupil" + side, "Sphere", "EyeDark", (sx, y, z - white * 0.4),
                            (size,) * 3, body=False))
        else:
            out.append(part("Eye" + side, "Sphere", "EyeDark", (sx, y, z), (size,) * 3,
                            body=False))
    return out


ANIMALS = {
    # Tall and round, long ears.
    "Bunny": [
        part("Body", "Sphere", "BunnyFur", (0, 0.4, 0), (0.86, 0.8, 0.8)),
        part("Head", "Sphere", "BunnyFur", (0, 0.86, -0.05), (0.62, 0.56, 0.56)),
        part("EarLeft", "Capsule", "BunnyFur", (-0.15, 1.3, 0), (0.17, 0.27, 0.12), 10),
        part("EarRight", "Capsule", "BunnyFur", (0.15, 1.3, 0), (0.17, 0.27, 0.12), -10),
        part("InnerEarLeft", "Capsule", "BunnyPink", (-0.15, 1.3, -0.05), (0.08, 0.2, 0.05), 10),
        part("InnerEarRight", "Capsule", "BunnyPink", (0.15, 1.3, -0.05), (0.08, 0.2, 0.05), -10),
        part("Nose", "Sphere", "BunnyPink", (0, 0.8, -0.33), (0.08, 0.06, 0.06)),
        part("FootLeft", "Sphere", "BunnyFur", (-0.2, 0.06, -0.16), (0.3, 0.12, 0.36)),
        part("FootRight", "Sphere", "BunnyFur", (0.2, 0.06, -0.16), (0.3, 0.12, 0.36)),
    ] + eyes(0.92, 0.13, -0.29, 0.09),
    # Wide and flat, eyes on top.
    "Frog": [
        part("Body", "Sphere", "FrogSkin", (0, 0.34, 0), (1.0, 0.66, 0.8)),
        part("Belly", "Sphere", "FrogBelly", (0, 0.28, -0.2), (0.7, 0.46, 0.44)),
        part("HeadBumpLeft", "Sphere", "FrogSkin", (-0.25, 0.7, -0.05), (0.34, 0.32, 0.32)),
        part("HeadBumpRight", "Sphere", "FrogSkin", (0.25, 0.7, -0.05), (0.34, 0.32, 0.32)),
        part("CheekLeft", "Sphere", "FrogCheek", (-0.32, 0.42, -0.3), (0.12, 0.07, 0.05)),
        part("CheekRight", "Sphere", "FrogCheek", (0.32, 0.42, -0.3), (0.12, 0.07, 0.05)),
        part("Mouth", "Cube", "EyeDark", (0, 0.46, -0.38), (0.3, 0.03, 0.02)),
        part("FootLeft", "Sphere", "FrogSkin", (-0.34, 0.05, -0.18), (0.36, 0.1, 0.34)),
        part("FootRight", "Sphere", "FrogSkin", (0.34, 0.05, -0.18), (0.36, 0.1, 0.34)),
    ] + eyes(0.74, 0.25, -0.2, 0.1, white=0.2),
    # A ball with a beak, a tuft and little wings.
    "Chick": [
        part("Body", "Sphere", "ChickFeather", (0, 0.48, 0), (0.92, 0.92, 0.86)),
        part("Tuft", "Capsule", "ChickFeather", (0.02, 1.0, 0), (0.08, 0.1, 0.08), -20),
        part("WingLeft", "Sphere", "ChickWing", (-0.46, 0.45, 0), (0.18, 0.4, 0.34), -25),
        part("WingRight", "Sphere", "ChickWing", (0.46, 0.45, 0), (0.18, 0.4, 0.34), 25),
        part("Beak", "Cube", "ChickBeak", (0, 0.56, -0.43), (0.14, 0.14, 0.12), 45),
        part("FootLeft", "Cylinder", "ChickBeak", (-0.16, 0.04, -0.1), (0.2, 0.04, 0.26)),
        part("FootRight", "Cylinder", "ChickBeak", (0.16, 0.04, -0.1), (0.2, 0.04, 0.26)),
    ] + eyes(0.68, 0.16, -0.43, 0.12),
    # An upright capsule in a dark coat with a white front.
    "Penguin": [
        part("Body", "Capsule", "PenguinCoat", (0, 0.52, 0), (0.78, 0.5, 0.7)),
        part("Belly", "Capsule", "PenguinBelly", (0, 0.46, -0.2), (0.56, 0.36, 0.4)),
        part("Beak", "Cube", "PenguinBeak", (0, 0.74, -0.38), (0.16, 0.1, 0.16), 45),
        part("FlipperLeft", "Capsule", "PenguinCoat", (-0.42, 0.5, 0), (0.12, 0.22, 0.3), -20),
        part("FlipperRight", "Capsule", "PenguinCoat", (0.42, 0.5, 0), (0.12, 0.22, 0.3), 20),
        part("FootLeft", "Sphere", "PenguinBeak", (-0.17, 0.04, -0.18), (0.26, 0.08, 0.3)),
        part("FootRight", "Sphere", "PenguinBeak", (0.17, 0.04, -0.18), (0.26, 0.08, 0.3)),
    ] + eyes(0.86, 0.14, -0.3, 0.07, white=0.15),
}


def num(x):
    x = round(float(x), 4)
    return int(x) if x == int(x) else x


def vec(v):
    return [num(c) for c in v]


def mesh_object(p):
    t = {"position": vec(p["pos"]), "scale": vec(p["scale"])}
    if p["rot"]:
        t["rotation"] = [0, 0, num(p["rot"])]
    return {"name": p["name"], "transform": t,
            "components": [{"type": "MeshRenderer",
                            "fields": {"mesh": p["mesh"], "material": MAT + p["material"]}}]}


def aim_line(name):
    marker = {
        "name": "Marker",
        "components": [{"type": "ThrowAim"}],
        "children": [
            {"name": "Dot", "transform": {"scale": [0.55, 0.55, 1]},
             "components": [{"type": "SpriteRenderer",
                             "fields": {"sprite": MAT + "AimDot", "color": [1, 1, 1, 0.9]}}]},
            {"name": "BarAcross", "transform": {"position": [0, 0, -0.05],
                                                "scale": [0.8, 0.12, 0.04]},
             "components": [{"type": "MeshRenderer",
                             "fields": {"mesh": "Cube", "material": MAT + "AimMarker"}}]},
            {"name": "BarUp", "transform": {"position": [0, 0, -0.05],
                                            "scale": [0.12, 0.8, 0.04]},
             "components": [{"type": "MeshRenderer",
                             "fields": {"mesh": "Cube", "material": MAT + "AimMarker"}}]},
        ],
    }
    return {"name": "AimLine", "active": False, "transform": {"position": [0, 0, -0.6]},
            "components": [{"type": "DottedLineRender",
                            "fields": {"m_dotSprite": MAT + "AimDot", "m_dotSize": 0.35,
                                       "m_dotSpacing": 0.6, "m_dotColour": [1, 1, 1, 1],
                                       "startA": 1, "endA": 0.25}}],
            "children": [marker]}


def template(name, parts):
    body_parts = [f"{name}/Rig/Squash/{p['name']}" for p in parts if p["body"]]
    return {"objects": [{
        "name": name,
        "transform": {"position": [0, 0.72, 0]},
        "components": [
            {"type": "Rigidbody",
             "fields": {"freezeRotation": True, "freezePositionX": True, "continuous": True}},
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
            {"type": "Animator", "fields": {"m_controller": CONTROLLER}},
            {"type": "Animal", "fields": {"m_dottedLine": f"{name}/AimLine",
                                          "m_throwable": f"{name}/AimLine/Marker",
                                          "m_bodyParts": body_parts,
                                          "m_redGlowMaterial": MAT + "RedGlow"}},
        ],
        "children": [
            {"name": "Rig", "children": [
                {"name": "Squash", "transform": {"position": [0, -0.5, 0]},
                 "children": [mesh_object(p) for p in parts]}]},
            aim_line(name),
        ],
    }]}


# ---------------------------------------------------------------- clips
# Keys are [time, value]; every clip sets the whole pose it touches, so a
# state never inherits an offset from the one before.
REST = {"Rig:localPosition.x": 0, "Rig:localPosition.y": 0,
        "Rig/Squash:localScale.x": 1, "Rig/Squash:localScale.y": 1,
        "Rig/Squash:localScale.z": 1, "Rig/Squash:localEulerAngles.z": 0}


def clip(length, keys):
    """keys: {"path:property": [[t, v], ...]}; properties left out rest."""
    curves = []
    for target, rest in REST.items():
        path, prop = target.split(":")
        curve = keys.get(target, [[0, rest]])
        curves.append({"path": path, "property": prop,
                       "curve": [[num(t), num(v)] for t, v in curve]})
    return {"type": "AnimationClip", "fields": {"length": num(length), "curves": curves}}


def squash(frames):
    """Squash and stretch: frames of (time, width, height); depth follows width."""
    return {"Rig/Squash:localScale.x": [(t, w) for t, w, _ in frames],
            "Rig/Squash:localScale.z": [(t, w) for t, w, _ in frames],
            "Rig/Squash:localScale.y": [(t, h) for t, _, h in frames]}


# The waiting animal of a swap stands 1.6 to the right; its body is held 0.3
# lower than a standing one, so its picture is lifted to stand on the doors.
ASIDE = 1.6
WAIT_LIFT = 0.3

CLIPS = {
    "Idle": (1.2, squash([(0, 1, 1), (0.6, 1.03, 0.96), (1.2, 1, 1)])),
    "IdleRight": (1.2, dict(squash([(0, 1, 1), (0.6, 1.03, 0.96), (1.2, 1, 1)]),
                            **{"Rig:localPosition.x": [(0, ASIDE)],
                               "Rig:localPosition.y": [(0, WAIT_LIFT)]})),
    # The crouch: down fast, then held (the loop shivers a little).
    "PreJump": (0.12, squash([(0, 1, 1), (0.12, 1.22, 0.7)])),
    "PreJumpLoop": (0.3, squash([(0, 1.22, 0.7), (0.15, 1.25, 0.67), (0.3, 1.22, 0.7)])),
    # Launch: stretched thin, then back to round at the top of the climb.
    "Jump": (0.4, squash([(0, 1.22, 0.7), (0.06, 0.78, 1.32), (0.25, 0.94, 1.08),
                               (0.4, 1, 1)])),
    # Lose states: flattened from above, or knocked back with a wobble.
    "LoseSquish": (0.25, squash([(0, 1, 1), (0.08, 1.5, 0.35), (0.25, 1.6, 0.25)])),
    "LoseHittingHead": (0.6, dict(
        squash([(0, 1, 1), (0.05, 1.3, 0.6), (0.2, 1.15, 0.8), (0.6, 1.18, 0.78)]),
        **{"Rig/Squash:localEulerAngles.z": [(0, 0), (0.15, 14), (0.3, -10), (0.45, 5),
                                              (0.6, 0)]})),
    # The swap: the old animal hops aside to the left, the new one from the right to the middle.
    "JumpLeft": (0.45, dict(
        squash([(0, 1.15, 0.8), (0.08, 0.85, 1.2), (0.35, 1, 1), (0.4, 1.15, 0.85),
                      (0.45, 1, 1)]),
        **{"Rig:localPosition.x": [(0, 0), (0.4, -ASIDE)],
           "Rig:localPosition.y": [(0, 0), (0.2, 0.9), (0.4, 0)]})),
    "JumpRighttoLeft": (0.45, dict(
        squash([(0, 1.15, 0.8), (0.08, 0.85, 1.2), (0.35, 1, 1), (0.4, 1.15, 0.85),
                      (0.45, 1, 1)]),
        **{"Rig:localPosition.x": [(0, ASIDE), (0.4, 0)],
           "Rig:localPosition.y": [(0, WAIT_LIFT), (0.2, 1.1), (0.4, 0)]})),
}

# State name, clip, loop, transitions.
STATES = [
    ("BouncyIdle", "Idle", True, None),
    ("BouncyPreJump", "PreJump", False, "BouncyPreJumpLoop"),
    ("BouncyPreJumpLoop", "PreJumpLoop", True, None),
    ("BouncyJump", "Jump", False, None),
    ("BouncyLoseSquish", "LoseSquish", False, None),
    ("BouncyLoseHittingHead", "LoseHittingHead", False, None),
    ("BouncyJumpLeft", "JumpLeft", False, None),
    ("BouncyJumpRighttoLeft", "JumpRighttoLeft", False, None),
    ("BouncyIdleRight", "IdleRight", True, None),
]


def controller():
    states = []
    for name, clip_name, loop, then in STATES:
        s = {"name": name, "clip": "anim/animals/" + clip_name}
        if loop:
            s["loop"] = True
        if then:
            s["transitions"] = [{"to": then, "exitTime": 1, "duration": 0}]
        states.append(s)
    return {"type": "AnimatorController",
            "fields": {"defaultState": "BouncyIdle", "states": states}}


def dump(value, indent=0):
    """JSON with short lists on one line, everything else indented."""
    pad, inner = "  " * indent, "  " * (indent + 1)
    if isinstance(value, dict):
        items = [f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}" if items else "{}"
    if isinstance(value, list):
        flat = all(not isinstance(v, dict) for v in value) and \
            all(not isinstance(v, list) or all(not isinstance(w, (dict, list)) for w in v)
                for v in value)
        text = json.dumps(value)
        if flat and len(text) < 90:
            return text
        items = [inner + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def write(rel, value):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(value) + "\n")


def main():
    for name, colour in MATERIALS.items():
        fields = {"color": colour}
        if isinstance(colour, tuple):
            fields = {"color": colour[0], "unlit": colour[1]}
        write(f"{MAT}{name}.json", {"type": "Material", "fields": fields})
    write(f"{MAT}AimDot.json", {"type": "Sprite", "fields": {"texture": "builtin/Disc"}})
    for name, parts in ANIMALS.items():
        write(f"resources/Prefabs/Animals/{name}.json", template(name, parts))
    for name, (length, keys) in CLIPS.items():
        write(f"anim/animals/{name}.json", clip(length, keys))
    write(CONTROLLER + ".json", controller())


if __name__ == "__main__":
    main()
