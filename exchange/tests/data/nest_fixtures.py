#!/usr/bin/env python3
"""Writes the nest file fixtures of the exchange tests, byte by byte from the layout.

shirt.nst: version 3.0, current material 1; two patterns (FRONT keeps its own perimeter
points, BACK has its perimeter from its elements), a project group list, two materials
(the second with copies on its tables 1 and 3 and one copy on no table).
"""
import struct
import sys
from pathlib import Path


def header(patterns_follow, cur_material, version, kind=0):
    return struct.pack("<IHHHHHff", kind, 0, patterns_follow, 0, cur_material, 0, 0.0, version)


def pattern(flags, quota, perim, pos, rot, name, another, group, elements):
    rec = struct.pack("<HHddHH", flags, quota, 0.0, 0.0, len(perim), 0)
    rec += struct.pack("<ddd", pos[0], pos[1], rot) + bytes(16)
    rec += name.encode().ljust(20, b"\0")
    rec += struct.pack("<I", another) + bytes(12)
    rec += struct.pack("<HH", group, 3)
    rec += struct.pack("<6d", 0, 0, 1, 0, 0, 1)
    assert len(rec) == 152
    for p in perim:
        rec += struct.pack("<dd", *p)
    return rec + elements


def element(etype, more, flags, payload):
    return struct.pack("<HIH", etype, more, flags) + payload


def line(a, b):
    return struct.pack("<4d", a[0], a[1], b[0], b[1])


def arc(c, r, start, end):
    return struct.pack("<4d", c[0], c[1], r, start) + bytes(16) + struct.pack("<d", end) + bytes(16)


def circle(c, r):
    return struct.pack("<3d", c[0], c[1], r)


def point(chars, x, y, size, deg):
    return chars.encode() + struct.pack("<4d", x, y, size, deg) + bytes(16)


def poly(pts):
    out = struct.pack("<H", len(pts)) + bytes(4)
    for p in pts:
        out += struct.pack("<dd", *p)
    return out


def text(s, at, h, a1, a2):
    b = s.encode()
    return (struct.pack("<HH", len(b), 0) + struct.pack("<ddd", at[0], at[1], h) + bytes(8)
            + struct.pack("<d", a1) + bytes(16) + struct.pack("<d", a2) + bytes(16) + b)


def groups(records):
    out = b""
    for i, (gid, idx) in enumerate(records):
        out += struct.pack("<IH", 1 if i + 1 < len(records) else 0, gid)
        if gid:
            out += b"".join(struct.pack("<H", k) for k in idx) + struct.pack("<H", 0xFFFF)
    return out


def material(more, copies_follow, short, name, speeds, colour, cur_table, fabric, line_colour,
             fab, group_records, copies):
    out = struct.pack("<HH", more, 1 if copies_follow else 0)
    out += short.encode().ljust(8, b"\0") + name.encode().ljust(16, b"\0")
    out += struct.pack("<3d", *speeds)
    out += struct.pack("<HHHH", colour, cur_table, fabric, line_colour)
    out += struct.pack("<4d", *fab) + bytes(6)
    out += groups(group_records)
    for i, (flips, table, deg, pos, gid, index) in enumerate(copies):
        rec = struct.pack("<HHH", 1 if i + 1 < len(copies) else 0, 0, flips | (table << 2))
        rec += struct.pack("<d", deg) + bytes(16) + struct.pack("<dd", *pos)
        rec += struct.pack("<HH", gid, 0) + bytes(48) + struct.pack("<H", index)
        assert len(rec) == 100
        out += rec
    return out


def shirt():
    sq = [(0, 0), (4, 0), (4, 3), (0, 3), (0, 0)]
    front = pattern(
        flags=4 | 1, quota=2, perim=sq, pos=(10, -5), rot=90, name="FRONT", another=1, group=7,
        elements=(element(5, 1, 0x10 | 0x8000, poly(sq))
                  + element(4, 1, 0x20, point("D1", 2, 1.5, 0.5, 45))
                  + element(7, 0, 0x200, text("FRONT", (2, 2), 0.5, 0, 30))))
    back = pattern(
        flags=0, quota=1, perim=[(0, 0), (3, 0), (3, 2)], pos=(0, 0), rot=0, name="BACK",
        another=0, group=0,
        elements=(element(3, 1, 0x10, line((0, 0), (3, 0)))
                  + element(0, 1, 0x10 | 0x40, arc((3, 1), 1, -90, 90))
                  + element(3, 1, 0x10, line((3, 2), (0, 2)))
                  + element(3, 1, 0x10, line((0, 2), (0, 0)))
                  + element(2, 0, 0x60, circle((1.5, 1), 0.25))))
    body = header(1, 1, 3.0) + front + back
    body += groups([(3, [0, 1]), (0, []), (4, [1, 9])])
    body += material(1, False, "SHELL", "Shell Cotton", (40, 35, 60), 2, 1, 0, 5,
                     (3, 3, 5, 5), [(0, [])], [])
    body += material(0, True, "LINING", "Lining", (30, 25, 58), 4, 3, 3, 1, (1, 2, 4, 6),
                     [(2, [0])],
                     [(0, 1, 0, (20, -10), 0, 0),
                      (1, 3, 180, (5, -20), 2, 1),
                      (2, 1, 90, (8, -30), 0, 1),
                      (0, 0, 0, (1, -1), 0, 0),
                      (0, 1, 0, (2, -2), 0, 40)])
    return body


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    data = shirt()
    (out / "shirt.nst").write_bytes(data)
    # The same file cut inside the second material's copies.
    (out / "shirt_cut.nst").write_bytes(data[:-150])
    (out / "old_kind.nst").write_bytes(header(1, 0, 3.0, kind=0x423EF2B0))
    (out / "empty_project.nst").write_bytes(header(0, 2, 3.0))


if __name__ == "__main__":
    main()
