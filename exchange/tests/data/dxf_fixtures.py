#!/usr/bin/env python3
"""Writes the DXF fixtures of the exchange tests in the layouts other pattern programs
write, group by group (nothing here is copied from any program's output).

mm_aama_r12.aam     AAMA-292 in R12 form, in millimetres with no unit in a header: the
                    layout blocks $MODEL_SPACE and $PAPER_SPACE, then a sleeve 546 by
                    648 mm (a curved cap) and a cuff 250 by 60 mm, each a block of its
                    boundary (1), turn points (2), curve points (3), notches (4), grain
                    line (7), an internal line (8), a drill hole (13) and a piece name;
                    an INSERT of each block in ENTITIES.
astm_r2000.dxf      The ASTM D6673 form in R2000 groups (handles, subclass markers):
                    the layout blocks *Model_Space and *Paper_Space, then three pieces
                    whose boundary (1) and sew line (14) come with exact copies on the
                    quality-validation layers 84 and 87, a T notch (80) and inches stated
                    in the header.
flat_r12.dxf        Three pieces drawn flat in ENTITIES as closed POLYLINEs on layer 0.
lwpolyline_r2000.dxf
                    An R2000 file whose pieces (outlines and internal lines, 31 in all)
                    are LWPOLYLINEs.
"""
import math
import sys
from pathlib import Path


class Dxf:
    def __init__(self, handles=False):
        self.lines = []
        self.handles = handles
        self.next_handle = 0x20

    def g(self, code, value):
        if isinstance(value, float):
            value = ("%.6f" % value).rstrip("0").rstrip(".") if value != int(value) else "%.1f" % value
        self.lines.append("%3d" % code)
        self.lines.append(str(value))

    def entity(self, name, layer, *subclasses):
        self.g(0, name)
        if self.handles:
            self.g(5, "%X" % self.next_handle)
            self.next_handle += 1
            self.g(100, "AcDbEntity")
        self.g(8, layer)
        for s in subclasses:
            if self.handles:
                self.g(100, s)

    def point(self, layer, x, y, **extra):
        self.entity("POINT", layer, "AcDbPoint")
        self.g(10, float(x))
        self.g(20, float(y))
        self.g(30, 0.0)
        for code, value in extra.items():
            self.g(int(code[1:]), float(value))

    def line(self, layer, a, b):
        self.entity("LINE", layer, "AcDbLine")
        self.g(10, float(a[0]))
        self.g(20, float(a[1]))
        self.g(11, float(b[0]))
        self.g(21, float(b[1]))

    def polyline(self, layer, pts, closed=False):
        self.entity("POLYLINE", layer, "AcDb2dPolyline")
        self.g(66, 1)
        self.g(10, 0.0)
        self.g(20, 0.0)
        self.g(70, 1 if closed else 0)
        for x, y in pts:
            self.entity("VERTEX", layer, "AcDbVertex", "AcDb2dVertex")
            self.g(10, float(x))
            self.g(20, float(y))
        self.entity("SEQEND", layer)

    def lwpolyline(self, layer, pts, closed=False):
        self.entity("LWPOLYLINE", layer, "AcDbPolyline")
        self.g(90, len(pts))
        self.g(70, 1 if closed else 0)
        for x, y in pts:
            self.g(10, float(x))
            self.g(20, float(y))

    def text(self, layer, x, y, height, s):
        self.entity("TEXT", layer, "AcDbText")
        self.g(10, float(x))
        self.g(20, float(y))
        self.g(40, float(height))
        self.g(1, s)

    def block(self, name, body):
        self.g(0, "BLOCK")
        if self.handles:
            self.g(5, "%X" % self.next_handle)
            self.next_handle += 1
            self.g(100, "AcDbEntity")
        self.g(8, "0")
        if self.handles:
            self.g(100, "AcDbBlockBegin")
        self.g(2, name)
        self.g(70, 0)
        self.g(10, 0.0)
        self.g(20, 0.0)
        body(self)
        self.g(0, "ENDBLK")
        if self.handles:
            self.g(5, "%X" % self.next_handle)
            self.next_handle += 1
            self.g(100, "AcDbEntity")
            self.g(8, "0")
            self.g(100, "AcDbBlockEnd")

    def insert(self, name, x, y):
        self.entity("INSERT", "0", "AcDbBlockReference")
        self.g(2, name)
        self.g(10, float(x))
        self.g(20, float(y))

    def text_out(self):
        return "\n".join(self.lines) + "\n"


def r2000_start(d, insunits, measurement=None):
    """The header of an R2000 file stating its unit, and its two layout blocks."""
    d.g(0, "SECTION")
    d.g(2, "HEADER")
    d.g(9, "$ACADVER")
    d.g(1, "AC1015")
    d.g(9, "$INSUNITS")
    d.g(70, insunits)
    if measurement is not None:
        d.g(9, "$MEASUREMENT")
        d.g(70, measurement)
    d.g(0, "ENDSEC")
    d.g(0, "SECTION")
    d.g(2, "BLOCKS")
    d.block("*Model_Space", lambda d: None)
    d.block("*Paper_Space", lambda d: None)


def closed(pts):
    return pts + [pts[0]]


def sleeve_outline():
    """Corners and cap of a sleeve 546 wide and 648 high (mm): the cap a half ellipse."""
    turns = [(0.0, 420.0), (68.0, 0.0), (478.0, 0.0), (546.0, 420.0)]
    cap = [(273.0 + 273.0 * math.cos(math.pi * k / 12), 420.0 + 228.0 * math.sin(math.pi * k / 12)) for k in range(1, 12)]
    return turns, cap


def aama_piece(d, name, turns, cap, notches, grain, internal, drill):
    """A boundary starting at turns[0]: the straight corners, then the curve back."""
    d.polyline("1", closed(turns + cap))
    for p in turns:
        d.point("2", *p)
    for p in cap:
        d.point("3", *p)
    for (x, y), angle in notches:
        d.point("4", x, y, g38=6.0, g39=0.0, g50=angle)
    d.line("7", *grain)
    d.line("8", *internal)
    d.point("13", *drill)
    d.text("1", grain[0][0], grain[0][1], 10.0, "Piece Name: " + name)
    d.text("1", grain[0][0], grain[0][1] - 20.0, 10.0, "Size: 40")


def mm_aama_r12():
    d = Dxf()
    d.g(0, "SECTION")
    d.g(2, "BLOCKS")
    d.block("$MODEL_SPACE", lambda d: None)
    d.block("$PAPER_SPACE", lambda d: None)
    turns, cap = sleeve_outline()
    d.block("1", lambda d: aama_piece(d, "SLEEVE", turns, cap, [((273.0, 0.0), 90.0), ((400.0, 0.0), 90.0)],
                                      ((273.0, 60.0), (273.0, 560.0)), ((150.0, 200.0), (396.0, 200.0)), (273.0, 300.0)))
    cuff = [(0.0, 0.0), (250.0, 0.0), (250.0, 60.0), (0.0, 60.0)]
    d.block("2", lambda d: aama_piece(d, "CUFF", cuff, [], [((125.0, 0.0), 90.0)], ((20.0, 30.0), (230.0, 30.0)),
                                      ((10.0, 45.0), (240.0, 45.0)), (125.0, 30.0)))
    d.g(0, "ENDSEC")
    d.g(0, "SECTION")
    d.g(2, "ENTITIES")
    d.insert("1", 0.0, 0.0)
    d.insert("2", 600.0, 0.0)
    d.g(0, "ENDSEC")
    d.g(0, "EOF")
    return d.text_out()


def astm_piece(d, name, w, h):
    """A rectangle with its sew line 0.5 inside it, each with its exact check copy."""
    outline = [(0.0, 0.0), (w, 0.0), (w, h), (0.0, h)]
    sew = [(0.5, 0.5), (w - 0.5, 0.5), (w - 0.5, h - 0.5), (0.5, h - 0.5)]
    d.polyline("1", closed(outline))
    for p in outline:
        d.point("2", *p)
    d.point("80", w / 2.0, 0.0, g38=0.25, g39=0.25)
    d.polyline("14", closed(sew))
    d.polyline("84", closed(outline))
    d.polyline("87", closed(sew))
    d.text("1", 1.0, 1.0, 0.25, "Piece Name: " + name)


def astm_r2000():
    d = Dxf(handles=True)
    r2000_start(d, 1, 0)
    for name, w, h in (("FRONT", 12.0, 20.0), ("BACK", 14.0, 20.0), ("POCKET", 5.0, 6.0)):
        d.block(name, lambda d, name=name, w=w, h=h: astm_piece(d, name, w, h))
    d.g(0, "ENDSEC")
    d.g(0, "SECTION")
    d.g(2, "ENTITIES")
    for i, name in enumerate(("FRONT", "BACK", "POCKET")):
        d.insert(name, 20.0 * i, 0.0)
    d.g(0, "ENDSEC")
    d.g(0, "EOF")
    return d.text_out()


def flat_pieces():
    return [
        [(0.0, 0.0), (10.0, 0.0), (10.0, 12.0), (0.0, 12.0)],
        [(15.0, 0.0), (35.0, 0.0), (35.0, 14.0), (15.0, 14.0)],
        [(40.0, 0.0), (45.0, 0.0), (45.0, 6.0), (40.0, 6.0)],
    ]


def flat_r12():
    d = Dxf()
    d.g(0, "SECTION")
    d.g(2, "ENTITIES")
    for piece in flat_pieces():
        d.polyline("0", closed(piece), closed=True)
    d.g(0, "ENDSEC")
    d.g(0, "EOF")
    return d.text_out()


def lwpolyline_r2000():
    d = Dxf(handles=True)
    r2000_start(d, 4)
    d.g(0, "ENDSEC")
    d.g(0, "SECTION")
    d.g(2, "ENTITIES")
    count = 0
    for i, piece in enumerate(flat_pieces()):
        d.lwpolyline("CUT", [(25.4 * x, 25.4 * y) for x, y in piece], closed=True)
        count += 1
        # Nine internal lines across each piece.
        x0, y0 = piece[0]
        x1, y1 = piece[2]
        for k in range(1, 10):
            y = y0 + (y1 - y0) * k / 10.0
            d.lwpolyline("DRAW", [(25.4 * x0, 25.4 * y), (25.4 * x1, 25.4 * y)])
            count += 1
    # One more, a grain line of the last piece.
    d.lwpolyline("DRAW", [(25.4 * 42.5, 25.4 * 1.0), (25.4 * 42.5, 25.4 * 5.0)])
    count += 1
    assert count == 31
    d.g(0, "ENDSEC")
    d.g(0, "EOF")
    return d.text_out()


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    for name, make in (("mm_aama_r12.aam", mm_aama_r12), ("astm_r2000.dxf", astm_r2000), ("flat_r12.dxf", flat_r12),
                       ("lwpolyline_r2000.dxf", lwpolyline_r2000)):
        (out / name).write_text(make())


if __name__ == "__main__":
    main()
