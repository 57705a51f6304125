#!/usr/bin/env python3
"""Writes the mesh files of the gameplay pieces (assets/meshes/*.json).

The camera looks along +z, so every piece shows its -z face; the shapes are
modelled in the x-y plane and given a little depth. Sizes are in world units
and match the colliders of the templates that draw them, which these files
never change:

  SawBlade, SawRing, SawBolt  the saw's blade (collider radius 0.5): twelve
                              raked teeth from 0.44 to 0.6, a lighter ring and
                              a dark bolt in front, spun by the Hazard about z
  SpikeBall                   the spike (collider radius 0.35): a ball of 0.3
                              with fourteen cones, eight of them in the x-y
                              plane so the outline reads as spiked
  DoorLeft, DoorRight         a door (collider 2.2 x 0.4 x 1): a bevelled top
                              edge catches the light and a deep bevel at the
                              end where the two doors meet draws the seam
  GateFrame                   the posts at the outer ends of a closed gate,
                              behind the doors so that opening doors slide
                              in front of them

Triangles are wound so that cross(b - a, c - a) points out of the surface
(host/render/Mesh.h). Faces have their own vertices and flat normals, except
the ball and the cones, which are smooth.

Run from the repository root: python3 tools/meshes/make_meshes.py
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MESHES = os.path.join(ROOT, "assets", "meshes")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(v):
    m = math.sqrt(v[0] ** 2 + v[1] ** 2 + v[2] ** 2)
    return (v[0] / m, v[1] / m, v[2] / m)


class Builder:
    def __init__(self):
        self.positions, self.normals, self.indices = [], [], []

    def vertex(self, p, n):
        self.positions.append(p)
        self.normals.append(norm(n))
        return len(self.positions) - 1

    def polygon(self, points, inside=None):
        """A flat convex polygon; with `inside` (a point within the solid) it
        is turned to face away from that point, else it faces where its
        winding says."""
        n = norm(cross(sub(points[1], points[0]), sub(points[2], points[0])))
        if inside is not None:
            centre = tuple(sum(p[i] for p in points) / len(points) for i in range(3))
            if sum(n[i] * (centre[i] - inside[i]) for i in range(3)) < 0:
                points = points[::-1]
                n = (-n[0], -n[1], -n[2])
        ids = [self.vertex(p, n) for p in points]
        for i in range(1, len(ids) - 1):
            self.indices += [ids[0], ids[i], ids[i + 1]]

    def fan(self, centre, ring, n):
        """A flat fan from `centre` over the closed `ring`, facing `n`."""
        c = self.vertex(centre, n)
        ids = [self.vertex(p, n) for p in ring]
        for i in range(len(ids)):
            a, b = ids[i], ids[(i + 1) % len(ids)]
            tri = [c, a, b]
            face = cross(sub(ring[i], centre), sub(ring[(i + 1) % len(ring)], centre))
            if face[0] * n[0] + face[1] * n[1] + face[2] * n[2] < 0:
                tri = [c, b, a]
            self.indices += tri

    def extrude(self, outline, front, back):
        """A prism over an x-y outline (counter-clockwise, star-shaped from the
        origin): the front face at z = front, the back at z = back, the walls."""
        self.fan((0, 0, front), [(x, y, front) for x, y in outline], (0, 0, -1))
        self.fan((0, 0, back), [(x, y, back) for x, y in outline], (0, 0, 1))
        for i in range(len(outline)):
            (x0, y0), (x1, y1) = outline[i], outline[(i + 1) % len(outline)]
            self.polygon([(x0, y0, front), (x0, y0, back), (x1, y1, back), (x1, y1, front)],
                         inside=(0, 0, (front + back) / 2))

    def loft(self, rings, inside):
        """Quads between successive closed rings of equal length, turned to
        face away from `inside`."""
        for r0, r1 in zip(rings, rings[1:]):
            for i in range(len(r0)):
                a, b = r0[i], r0[(i + 1) % len(r0)]
                c, d = r1[(i + 1) % len(r1)], r1[i]
                quad = [a, d, c, b]
                if len({tuple(p) for p in quad}) < 3:
                    continue
                # Drop repeated corners so the normal comes from a real triangle.
                unique = []
                for p in quad:
                    if p not in unique:
                        unique.append(p)
                self.polygon(unique, inside)

    def data(self):
        def r(v):
            out = []
            for c in v:
                c = round(c, 4)
                out.append(int(c) if c == int(c) else c)
            return out

        return {"type": "Mesh", "fields": {
            "positions": [r(p) for p in self.positions],
            "normals": [r(n) for n in self.normals],
            "indices": self.indices,
        }}


def circle(radius, segments, start=0.0):
    return [(radius * math.cos(start + 2 * math.pi * i / segments),
             radius * math.sin(start + 2 * math.pi * i / segments)) for i in range(segments)]


def saw_blade(teeth=12, root=0.44, tip=0.6, rake=0.78):
    """Raked teeth: each rises slowly to its tip and drops steeply to the next root."""
    outline = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        outline.append((root * math.cos(a), root * math.sin(a)))
        mid = a + step * rake * 0.5
        r_mid = root + (tip - root) * 0.35
        outline.append((r_mid * math.cos(mid), r_mid * math.sin(mid)))
        t = a + step * rake
        outline.append((tip * math.cos(t), tip * math.sin(t)))
    b = Builder()
    b.extrude(outline, -0.12, 0.12)
    return b


def disc(radius, front, back, segments=32):
    b = Builder()
    b.extrude(circle(radius, segments), front, back)
    return b


def saw_bolt():
    """A hexagonal bolt head: its corners turn with the blade."""
    b = Builder()
    b.extrude(circle(0.11, 6, math.pi / 6), -0.2, -0.1)
    return b


def sphere_point(lat, lon, r, centre=(0, 0, 0)):
    return (centre[0] + r * math.cos(lat) * math.cos(lon),
            centre[1] + r * math.sin(lat),
            centre[2] + r * math.cos(lat) * math.sin(lon))


def spike_ball(core=0.3, tip=0.5, base=0.13, rings=10, segments=20):
    b = Builder()
    # The ball: smooth normals, latitude rings from the south pole up.
    grid = []
    for i in range(rings + 1):
        lat = -math.pi / 2 + math.pi * i / rings
        row = []
        for j in range(segments):
            lon = 2 * math.pi * j / segments
            p = sphere_point(lat, lon, core)
            row.append(b.vertex(p, p))
        grid.append(row)
    for i in range(rings):
        for j in range(segments):
            a, c = grid[i][j], grid[i][(j + 1) % segments]
            d, e = grid[i + 1][j], grid[i + 1][(j + 1) % segments]
            # Longitude runs from +x towards +z: this order faces outwards.
            b.indices += [a, d, e, a, e, c]
    # The spikes: eight around the outline, three leaning to the front, three to the back.
    dirs = [(math.cos(2 * math.pi * k / 8 + math.pi / 8), math.sin(2 * math.pi * k / 8 + math.pi / 8),
             0) for k in range(8)]
    for k in range(3):
        a = 2 * math.pi * k / 3
        dirs.append(norm((0.7 * math.cos(a), 0.7 * math.sin(a), -0.7)))
        dirs.append(norm((0.7 * math.cos(a + math.pi / 3), 0.7 * math.sin(a + math.pi / 3), 0.7)))
    for d in dirs:
        cone(b, d, core * 0.8, tip, base)
    return b


def cone(b, axis, start, tip, radius, segments=10):
    """A cone along `axis` from `start` (its base, inside the ball) to `tip`."""
    helper = (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)
    u = norm(cross(axis, helper))
    v = cross(axis, u)
    apex = tuple(axis[i] * tip for i in range(3))
    slope = radius / (tip - start)
    base = []
    for j in range(segments):
        a = 2 * math.pi * j / segments
        off = tuple(u[i] * math.cos(a) + v[i] * math.sin(a) for i in range(3))
        p = tuple(axis[i] * start + off[i] * radius for i in range(3))
        n = tuple(off[i] + axis[i] * slope for i in range(3))
        base.append((p, n))
    for j in range(segments):
        (p0, n0), (p1, n1) = base[j], base[(j + 1) % segments]
        tri = [p0, p1, apex]
        face = cross(sub(p1, p0), sub(apex, p0))
        mid = tuple((p0[i] + p1[i]) / 2 - axis[i] * start for i in range(3))
        if sum(face[i] * mid[i] for i in range(3)) < 0:
            tri = [p1, p0, apex]
            n0, n1 = n1, n0
        na = tuple(n0[i] + n1[i] for i in range(3))
        b.indices += [b.vertex(tri[0], n0), b.vertex(tri[1], n1), b.vertex(tri[2], na)]


def box_ring(x0, x1, y0, y1, z):
    """A rectangle at depth z, counter-clockwise as seen from -z (x right, y up)."""
    return [(x0, y0, z), (x0, y1, z), (x1, y1, z), (x1, y0, z)]


def bevelled_box(x0, x1, y0, y1, z0, z1, left=0.0, right=0.0, top=0.0, bottom=0.0, depth=None):
    """A box whose front edges are cut at 45 degrees by the given amounts."""
    b = Builder()
    depth = depth if depth is not None else max(left, right, top, bottom)
    front = box_ring(x0 + left, x1 - right, y0 + bottom, y1 - top, z0)
    shoulder = box_ring(x0, x1, y0, y1, z0 + depth) if depth > 0 else None
    back = box_ring(x0, x1, y0, y1, z1)
    inside = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    b.polygon(front, inside)
    b.polygon(back, inside)
    rings = [front] + ([shoulder] if shoulder else []) + [back]
    b.loft(rings, inside)
    return b


def door(seam_side):
    """A door of 2.2 x 0.4 x 1 about its centre; `seam_side` is +1 when the
    doors meet at its +x end."""
    seam, top = 0.1, 0.05
    left, right = (0.0, seam) if seam_side > 0 else (seam, 0.0)
    b = bevelled_box(-1.1, 1.1, -0.2, 0.2, -0.5, 0.5, left=left, right=right, top=top,
                     depth=seam)
    return b


def gate_frame(inner=2.22, width=0.26, low=-0.42, high=0.5):
    b = Builder()
    for sign in (-1, 1):
        x0, x1 = sorted((sign * inner, sign * (inner + width)))
        post = bevelled_box(x0, x1, low, high, -0.3, 0.5, left=0.05, right=0.05, top=0.05)
        offset = len(b.positions)
        b.positions += post.positions
        b.normals += post.normals
        b.indices += [i + offset for i in post.indices]
    return b


def meshes():
    return {
        "SawBlade": saw_blade(),
        "SawRing": disc(0.3, -0.16, -0.12),
        "SawBolt": saw_bolt(),
        "SpikeBall": spike_ball(),
        "DoorLeft": door(+1),
        "DoorRight": door(-1),
        "GateFrame": gate_frame(),
    }


def main():
    os.makedirs(MESHES, exist_ok=True)
    for name, builder in sorted(meshes().items()):
        with open(os.path.join(MESHES, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(builder.data(), f, separators=(",", ":"))
            f.write("\n")
    print(f"wrote {len(meshes())} meshes to assets/meshes", file=sys.stderr)


if __name__ == "__main__":
    main()
