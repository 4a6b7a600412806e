// A pattern's DXF records. The plain layout is its elements on layer 1. The AAMA-292
// layout is one block: the cut line as the boundary (layer 1) with a turn or curve
// point at each of its points (layers 2 and 3), the notches cut into it, then the sew
// line (14) and the other elements on the layers of their kind.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entities/dxfrecord.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "entities/notch.h"
#include "entities/ownedlist.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/cformat.h"
#include "platform/file.h"

namespace {

struct OutlinePoint {
  point2d at;
  std::string text;
  int layer;
};

// The cut line's points on its lines and curves, transformed, each once (the closing
// point is the first), in
// the order a reader takes pieces from: when the loop has a curve it starts where its
// last curve ends, so that the closing segment (which a reader gives to the last
// piece) belongs to a curve rather than making a straight edge part of one.
std::vector<OutlinePoint> CutLinePoints(const std::vector<entity*>& loop, const tfm2d& t) {
  std::vector<OutlinePoint> pts;
  std::size_t curveEnd = 0;
  bool anyCurve = false;
  for (const entity* e : loop) {
    CPoly poly;
    e->GetPoly(poly, false);
    const int n = poly.GetSize();
    const bool curved = dxfrec::IsCurved(*e) && n > 2;
    for (int j = 0; j < n; ++j) {
      point2d q;
      t.P2P(poly[j], q);
      std::string text = dxfrec::PointText(q);
      // A piece starts where the one before it ended.
      if (!pts.empty() && pts.back().text == text) continue;
      const bool inner = j > 0 && j < n - 1;
      pts.push_back({q, std::move(text), inner && curved ? dxfrec::kCurvePoints : dxfrec::kTurnPoints});
    }
    if (curved && !pts.empty()) {
      curveEnd = pts.size() - 1;
      anyCurve = true;
    }
  }
  if (pts.size() > 1 && pts.back().text == pts.front().text) {
    if (curveEnd == pts.size() - 1) curveEnd = 0;
    pts.pop_back();
  }
  if (anyCurve && curveEnd > 0 && curveEnd < pts.size()) {
    std::vector<OutlinePoint> turned(pts.begin() + static_cast<std::ptrdiff_t>(curveEnd), pts.end());
    turned.insert(turned.end(), pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(curveEnd));
    pts.swap(turned);
  }
  return pts;
}

// A notch as a point on the cut line: depth (group 38, negative when it points out of
// the piece), width (39, 0 for a slit) and direction (50, degrees).
std::string NotchRecord(ENotch& n, entity& owner, const tfm2d& t, const CPoly& boundary) {
  n.Update(&owner);
  point2d at, ahead;
  t.P2P(n.GetPosition(), at);
  t.P2P(n.GetPosition() + n.GetDirection(), ahead);
  point2d dir = ahead - at;
  const double len = dir.DistanceToOrigin();
  if (!(len > 0.0)) return std::string();
  dir = dir * (1.0 / len);
  const double depth = n.GetDepth();
  point2d probe = at + dir * (0.5 * std::max(depth, 0.001));
  const bool inward = boundary.PtInPoly(&probe) != 0;
  int layer = dxfrec::kNotches;
  double width = n.GetWidth();
  switch (n.GetShape()) {
    case ENotch::SLIT: width = 0.0; break;
    case ENotch::TEE: layer = dxfrec::kTeeNotches; break;
    case ENotch::CASTLE: layer = dxfrec::kCastleNotches; break;
    default: break;
  }
  int plotType = n.GetPlotType();
  if (plotType != 0 && plotType != 1 && plotType != 3) plotType = static_cast<int>(owner.GetPlotType());
  return dxfrec::PointRecord(layer, dxfrec::Colour(static_cast<unsigned>(plotType)), at) +
         cformat::Format(" 38\n%g\n 39\n%g\n 50\n%g\n", inward ? depth : -depth, width,
                         angle(dir.x, dir.y, 0).GetDegrees());
}

}  // namespace

bool EPattern::WriteDXF(CStdioFile& file, tfm2d const& tfm, bool block, const char* blockName) const {
  point2d origin = m_Position;
  return WriteDXFAtOrigin(file, tfm, m_Rotation, origin, block, blockName);
}

bool EPattern::WriteDXFAtOrigin(CStdioFile& file, tfm2d const& /*tfm*/, angle a, point2d& origin, bool block,
                                const char* blockName, unsigned flips) const {
  // In the block layout the notches come with the cut line, where they are cut.
  OwnedList outline(GetSeamlessList(block));
  if (!outline) return false;
  const tfm2d placement(a, origin.x, origin.y, 1.0, 1.0);
  tfm2d t = placement;
  // A flipped copy is its mirror image about its position: the elements are placed and
  // mirrored as the copy places them, then written where they lie.
  auto place = [&](point2d p) {
    placement.P2P(p, p);
    if (flips & DXF_HFLIP) p.y = 2.0 * origin.y - p.y;
    if (flips & DXF_VFLIP) p.x = 2.0 * origin.x - p.x;
    return p;
  };
  if (flips) {
    outline->XForm(t, 1, 0);
    for (POSITION pos = outline->GetHeadPosition(); pos;) {
      entity* e = outline->GetNextEntity(pos);
      if (!e) continue;
      if (flips & DXF_HFLIP) e->HFlip(origin.y, 0);
      if (flips & DXF_VFLIP) e->VFlip(origin, 0);
    }
    t = tfm2d();
  }
  if (!block) {
    for (POSITION pos = outline->GetHeadPosition(); pos;)
      if (const entity* e = outline->GetNextEntity(pos)) e->WriteDXF(file, t, false);
    return false;
  }
  if (outline->IsEmpty()) return false;

  // The loop of the cut line leads the outline; what follows is written on its own.
  std::vector<entity*> loop, rest;
  for (POSITION pos = outline->GetHeadPosition(); pos;) {
    entity* e = outline->GetNextEntity(pos);
    if (!e) continue;
    if (rest.empty() && e->IsRoundTrip())
      loop.push_back(e);
    else
      rest.push_back(e);
  }

  // A mirror turns every element round: the cut line runs the other way.
  if (((flips & DXF_HFLIP) != 0) != ((flips & DXF_VFLIP) != 0)) std::reverse(loop.begin(), loop.end());

  const CString& name = blockName ? CString(blockName) : m_strName;
  std::string text = cformat::Format("  0\nBLOCK\n  2\n%s\n  10\n%f\n  20\n%f\n", dxfrec::ValueLine(name.str()).c_str(),
                                     origin.x, origin.y);
  // The piece's own name, whatever name the block must take to be unique in the file.
  text += cformat::Format("  0\nTEXT\n  8\n%d\n 62\n3\n 10\n%g\n 20\n%g\n 40\n0.25\n 1\nPiece Name: %s\n",
                          dxfrec::kBoundary, origin.x, origin.y, dxfrec::ValueLine(m_strName.str()).c_str());
  file.WriteString(text.c_str());

  const std::vector<OutlinePoint> cut = CutLinePoints(loop, t);
  CPoly boundary;
  if (!cut.empty()) {
    for (const OutlinePoint& p : cut) boundary.Add(p.at);
    boundary.Add(cut.front().at);
    dxfrec::WritePolyline(file, boundary, dxfrec::kBoundary, dxfrec::Colour(0), false);
    const int colour = dxfrec::Colour(loop.front()->GetPlotType());
    text.clear();
    for (const OutlinePoint& p : cut) text += dxfrec::PointRecord(p.layer, colour, p.at);
    for (entity* e : loop) {
      const CDynamicEntityList& dyn = e->GetDynEntList();
      for (POSITION pos = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); pos;)
        text += NotchRecord(*static_cast<ENotch*>(dyn.GetNextOfKind(pos, RUNTIME_CLASS(ENotch))), *e, t, boundary);
    }
    file.WriteString(text.c_str());
  }

  // The sew line: the loop's seamed elements, which the outline follows its cut line
  // with, without their allowances.
  struct Ends {
    unsigned type;
    point2d start, end;
  };
  std::vector<Ends> sewn;
  for (POSITION pos = m_EntList.GetHeadPosition(); m_bClosed && pos;) {
    entity* e = m_EntList.GetNextEntity(pos);
    if (!e || !e->IsRoundTrip()) break;
    if (e->HasSeam()) sewn.push_back({e->GetEntType(), e->GetStartPt(), e->GetEndPt()});
  }
  // Ends as placed (a flip turns an element round).
  const double tol = 1e-9 * (1.0 + origin.DistanceToOrigin());
  auto onSewLine = [&](entity& e) {
    const point2d s = e.GetStartPt(), f = e.GetEndPt();
    for (const Ends& w : sewn) {
      if (w.type != e.GetEntType()) continue;
      const point2d ws = flips ? place(w.start) : w.start, wf = flips ? place(w.end) : w.end;
      if (!flips && ws == s && wf == f) return true;
      if (flips && ((ws.CloseEnough(s, tol) && wf.CloseEnough(f, tol)) ||
                    (ws.CloseEnough(f, tol) && wf.CloseEnough(s, tol))))
        return true;
    }
    return false;
  };
  for (entity* e : rest) {
    if (onSewLine(*e))
      e->WriteDXFOn(file, t, dxfrec::kSewLines, true);
    else
      e->WriteDXF(file, t, true);
  }
  file.WriteString("  0\nENDBLK\n");
  return true;
}
