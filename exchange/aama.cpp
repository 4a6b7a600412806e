// AAMA-292 pieces: the meaning of each layer, runs of points, notches, drill holes,
// annotation texts and numbered inserts, and the assembly of a block into one piece at
// its end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "exchange/dxffile.h"
#include "exchange/dxflines.h"
#include "geometry/splinepoly.h"
#include "model/epattern.h"

namespace {

constexpr double kDegToRad = 0.017453292519944003;
// How far from a piece of the cut line a notch may lie and still be cut into it, and
// how far its given direction may be from square to it.
constexpr double kNotchOnLine = 0.05;
constexpr double kNotchSquareDegrees = 2.0;

bool IsPointName(const std::string& s) { return CString(s).CompareNoCase("POINT") == 0; }

unsigned ChoicePlotType(int choice) { return choice == 0 ? 0u : (choice == 1 ? 1u : 2u); }

bool StartsNoCase(const CString& s, const char* prefix) {
  const int n = static_cast<int>(std::strlen(prefix));
  return s.GetLength() >= n && s.Left(n).CompareNoCase(prefix) == 0;
}

}  // namespace

std::size_t CDxfFile::PointHash::operator()(point2d const& p) const {
  // +0.0 folds the two zeros together, as the equality does.
  const std::hash<double> h;
  return h(p.x + 0.0) * 0x9E3779B97F4A7C15ull ^ h(p.y + 0.0);
}

bool CDxfFile::Boundary::Contains(point2d const& p) const { return keys.count(p) != 0; }

void CDxfFile::Boundary::Add(point2d const& p) {
  pts.Add(p);
  if (p.x == p.x && p.y == p.y) keys.insert(p);
}

void CDxfFile::Boundary::InsertAt(int i, point2d const& p) {
  pts.InsertAt(std::clamp(i, 0, pts.GetSize()), p);
  if (p.x == p.x && p.y == p.y) keys.insert(p);
}

void CDxfFile::Boundary::Clear() {
  pts.SetSize(0);
  keys.clear();
}

void CDxfFile::BoundaryAdd(CPoly const& pts) {
  for (int i = 0; i < pts.GetSize(); ++i) {
    // Runs of one polyline share their ends: the shared point is kept once.
    if (i == 0 && boundary.pts.GetSize() > 0 && boundary.pts[boundary.pts.GetUpperBound()] == pts[0])
      continue;
    boundary.Add(pts[i]);
  }
}

void CDxfFile::DestroyAamaLists() {
  turnPolys.DestroyAll();
  curvePolys.DestroyAll();
  lineNotches.DestroyAll();
  notches_.clear();
  boundary.Clear();
  pendingSet = false;
}

int CDxfFile::ChoiceKind(int choice) const { return choice == 0 ? 3 : (choice == 1 ? 1 : 2); }

int CDxfFile::AamaLayerKind() {
  // Layers past the first fourteen that the ASTM form adds: annotation text, notch
  // kinds, and the quality-validation copies of the outline and lines, which are
  // there to check against and never make an element.
  if (IsTextLayer(layer)) return colour;
  if (IsNotchLayer(layer)) return ChoiceKind(aamaOptions.plotNotches);
  if (IsCheckCopyLayer(layer)) return 0;
  if (layer < 1 || layer > 14) layer = 1;
  switch (layer) {
    case 1:
    case 2:
    case 3: return 1;
    case 4: return ChoiceKind(aamaOptions.plotNotches);
    case 8: pendingSet = false; return 3;
    case 11: pendingSet = false; return ChoiceKind(aamaOptions.plotInternalCutLines);
    case 12: return colour;
    case 13: pendingSet = false; return ChoiceKind(aamaOptions.plotDrillHoles);
    case 14: pendingSet = false; return ChoiceKind(aamaOptions.plotSewLines);
    default: pendingSet = false; return 2;  // 5, 6, 7, 9, 10: reference lines
  }
}

CDxfFile::PointRec CDxfFile::CurrentPoint() const {
  PointRec r;
  r.p10 = p10;
  r.p11 = p11;
  r.layer = layer;
  r.kind = kind;
  r.z30 = z30;
  r.elev38 = elev38;
  r.thick39 = thick39;
  r.a50 = a50;
  return r;
}

void CDxfFile::AddPlotType(entity* e, unsigned plotType, CEntityList& target) {
  e->SetPlotType(plotType, false);
  target.AddTail(e);
  Count();
}

// A POINT is handled once its groups are read, when the next entity's name is known:
// runs of points on one layer are read on as long as POINTs follow.
void CDxfFile::AamaPoint(CEntityList& target) {
  ReadEntityGroups();
  PointRec cur = CurrentPoint();
  PointRec leftover;
  // A point a run read ahead and left over is handled as the POINT it is.
  while (AamaPointOf(cur, target, leftover)) cur = leftover;
}

bool CDxfFile::CollectRun(PointRec cur, int runLayer, bool toBoundary, CPoly& run,
                          CEntityList& target, PointRec& leftover) {
  // Taken points go to the front of the list, in reverse: they are kept aside and put
  // in front in one step.
  std::vector<point2d> front;
  auto apply = [&]() {
    if (front.empty()) return;
    CPoly& dst = toBoundary ? boundary.pts : run;
    CPoly merged;
    merged.SetSize(0, static_cast<int>(front.size()) + dst.GetSize());
    for (auto it = front.rbegin(); it != front.rend(); ++it) merged.Add(*it);
    for (int i = 0; i < dst.GetSize(); ++i) merged.Add(dst[i]);
    if (toBoundary)
      for (const point2d& p : front)
        if (p.x == p.x && p.y == p.y) boundary.keys.insert(p);
    dst = merged;
    front.clear();
  };
  if (pendingSet) {
    if (toBoundary)
      boundary.Add(pending);
    else
      run.Add(pending);
  }
  bool following = IsPointName(text);
  while (following && cur.layer == runLayer) {
    const bool take = runLayer != 2 || boundary.Contains(cur.p10);
    if (runLayer == 2 && take) {
      pending = cur.p10;
      pendingSet = true;
    }
    if (take) front.push_back(cur.p10);
    ReadEntityGroups();
    cur = CurrentPoint();
    following = IsPointName(text);
  }
  bool left = false;
  if (following) {
    if (cur.layer == 2 && boundary.Contains(cur.p10)) {
      pending = cur.p10;
      pendingSet = true;
      if (runLayer == 3) front.push_back(cur.p10);
    } else {
      left = true;
    }
  } else if (cur.layer == runLayer) {
    front.push_back(cur.p10);
  } else if (IsNotchLayer(cur.layer)) {
    apply();
    Notch(cur);
  } else if (cur.layer == 13) {
    apply();
    DrillHole(cur.p10, target);
  } else {
    left = true;
  }
  apply();
  if (left) leftover = cur;
  return left;
}

bool CDxfFile::AamaPointOf(PointRec const& first, CEntityList& target, PointRec& leftover) {
  CPoly run;
  bool more = false;
  auto curvePoly = [&](int k) {
    auto* p = new EPoly(run);
    p->SetCurve(true);
    Add(p, k, target);
  };
  if (IsNotchLayer(first.layer)) {
    Notch(first);
    return false;
  }
  switch (first.layer) {
    case 1:
      more = CollectRun(first, 1, true, run, target, leftover);
      break;
    case 2:
      more = CollectRun(first, 2, false, run, target, leftover);
      if (run.GetSize() >= 2) {
        auto* p = new EPoly(run);
        p->SetRoundTrip(true);
        Add(p, 1, turnPolys);
      }
      break;
    case 3: {
      more = CollectRun(first, 3, false, run, target, leftover);
      bool onBoundary = run.GetSize() >= 2;
      for (int i = 0; onBoundary && i < run.GetSize(); ++i) onBoundary = boundary.Contains(run[i]);
      if (onBoundary) {
        auto* p = new EPoly(run);
        p->SetCurve(true);
        p->SetRoundTrip(true);
        Add(p, 1, curvePolys);
      }
      break;
    }
    case 4: Notch(first); break;
    case 8:
      more = CollectRun(first, 8, false, run, target, leftover);
      if (run.GetSize() == 1) {
        auto* pt = new EPoint(run[0]);
        pt->SetName(CString("  "));
        AddPlotType(pt, ChoicePlotType(aamaOptions.plotDrillHoles), target);
      } else if (run.GetSize() >= 2) {
        curvePoly(3);
      }
      break;
    case 9:
    case 10:
      if (first.p10.DistanceTo(first.p11) > 0.00001) Add(new ELine(first.p10, first.p11), first.kind, target);
      break;
    case 11:
      // The user's choice holds for every internal cut line of the file.
      more = CollectRun(first, 11, false, run, target, leftover);
      if (run.GetSize() >= 2) curvePoly(ChoiceKind(aamaOptions.plotInternalCutLines));
      break;
    case 13: DrillHole(first.p10, target); break;
    case 14:
      more = CollectRun(first, 14, false, run, target, leftover);
      if (run.GetSize() >= 2) curvePoly(3);
      break;
    default: break;  // 5, 6, 7 and 12
  }
  return more;
}

void CDxfFile::DrillHole(point2d const& p, CEntityList& target) {
  auto* pt = new EPoint(p);
  pt->SetName(CString("  "));
  AddPlotType(pt, ChoicePlotType(aamaOptions.plotDrillHoles), target);
}

// A notch is kept until its block's cut line is made, and then cut into the piece of
// it that it lies on.
void CDxfFile::Notch(PointRec const& pt) {
  NotchRec n;
  n.at = pt.p10;
  n.layer = pt.layer;
  n.kind = pt.kind;
  n.depth = aamaOptions.setNotchHeight ? aamaOptions.notchHeight : std::fabs(pt.elev38);
  n.inward = !(pt.elev38 < 0.0);
  n.width = std::fabs(pt.thick39);
  n.length = aamaOptions.setNotchHeight ? n.depth : std::max(pt.z30, pt.elev38);
  n.degrees = pt.a50;
  notches_.push_back(n);
  Count();
}

// A notch that no piece of the cut line passes through, or that does not stand square
// to it, stays a line from its point along its direction.
void CDxfFile::LineNotch(NotchRec const& n) {
  const double rads = n.degrees * kDegToRad;
  const point2d end(n.at.x + n.length * std::cos(rads), n.at.y + n.length * std::sin(rads));
  if (!(n.at.DistanceTo(end) > 0.00001)) return;
  auto* l = new ELine(n.at, end);
  l->SetPlotType(n.kind == 1 ? 1u : (n.kind == 2 ? 2u : 0u), false);
  lineNotches.AddHead(l);
}

void CDxfFile::AttachNotches(CEntityList& list, CPoly const& outline) {
  // The pieces of the cut line, each owning the notches nearest to it.
  std::vector<EPoly*> pieces;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* p = dynamic_cast<EPoly*>(list.GetNextEntity(pos));
    if (!p || !p->IsRoundTrip()) continue;
    // A curve measures along the spline it stands for.
    p->Validate(CSplinePoly::CURV_DEV_CVT);
    pieces.push_back(p);
  }
  for (const NotchRec& n : notches_) {
    EPoly* owner = nullptr;
    double best = kNotchOnLine;
    for (EPoly* p : pieces) {
      const double d = p->DistanceTo(n.at);
      if (d <= best) {
        best = d;
        owner = p;
      }
    }
    if (!owner) {
      LineNotch(n);
      continue;
    }
    double along = 0.0;
    owner->GetDistanceFromStart(n.at, along);
    unsigned shape = ENotch::SLIT;
    if (n.layer == 80) shape = ENotch::TEE;
    else if (n.layer == 81) shape = ENotch::CASTLE;
    else if (n.layer == 83 || n.width > 0.0) shape = ENotch::VEE;
    auto notch = std::make_unique<ENotch>(along, owner, shape | ENotch::RULE_DISTANCE);
    // A slit is as deep as a line notch is long.
    notch->SetDepth(shape == ENotch::SLIT ? n.length : n.depth);
    if (n.width > 0.0) notch->SetWidth(n.width);
    notch->SetPlotType(n.kind == 1 ? 1 : (n.kind == 2 ? 2 : 0));
    notch->Update(owner);
    // Into the piece, or out of it for a negative depth.
    auto inside = [&](ENotch const& e) {
      point2d probe = e.GetPosition() + e.GetDirection() * (0.5 * std::max(n.depth, 0.001));
      return outline.PtInPoly(&probe) != 0;
    };
    if (inside(*notch) != n.inward) {
      notch->SetInternal(!notch->IsInternal());
      notch->Update(owner);
    }
    // A direction given that is not the notch's own: a notch at a slant.
    if (n.degrees != 0.0) {
      const point2d d = notch->GetDirection();
      const double off = std::remainder(angle(d.x, d.y, 0).GetDegrees() - n.degrees, 360.0);
      if (std::fabs(off) > kNotchSquareDegrees && std::fabs(std::fabs(off) - 180.0) > kNotchSquareDegrees) {
        LineNotch(n);
        continue;
      }
    }
    owner->GetDynEntList().AddTail(notch.release());
  }
  notches_.clear();
}

void CDxfFile::AamaText(EText* t, CEntityList& target) {
  std::unique_ptr<EText> owned(t);
  const CString& s = t->GetText();
  if (StartsNoCase(s, "Piece Name:") || StartsNoCase(s, "PieceName:")) {
    int i = s.Find(':') + 1;
    while (i < s.GetLength() && (s[i] == ' ' || s[i] == '\t')) ++i;
    pieceName = s.Mid(i);
    return;
  }
  // An annotation on a boundary layer is reference; the text layer keeps its colour's.
  const int k = kind == 1 && !IsTextLayer(layer) ? 2 : kind;
  Add(owned.release(), k, layer == 1 ? textList : target);
}

void CDxfFile::AamaInsert() {
  long number = 0;
  for (;;) {
    ReadGroup();
    if (code == 0) break;
    if (code == 2) number = DxfParseLong(text);
  }
  if (number < 1 || static_cast<std::size_t>(number) > blockOrder_.size() || textList.IsEmpty()) return;
  CEntityList& list = blockOrder_[static_cast<std::size_t>(number) - 1]->GetEntList();
  double y = -static_cast<EText*>(textList.GetHeadEntity())->GetHeight();
  for (POSITION pos = textList.GetHeadPosition(); pos;) {
    auto* clone = static_cast<EText*>(textList.GetNextEntity(pos)->Clone());
    clone->SetPosition(point2d(clone->GetWidth() / 2.0, y));
    AddPlotType(clone, 2, list);
    y -= 2.0 * clone->GetHeight();
  }
}

void CDxfFile::AamaBlockEnd(EPattern* block) {
  const CPoly& B = boundary.pts;
  const int N = B.GetSize();
  if (aamaOptions.joinLines) {
    turnPolys.JoinPolys();
    curvePolys.JoinPolys();
  }
  CEntityList& list = block->GetEntList();

  // Boundary pieces, each ending where a turn or curve run ends.
  std::unordered_map<point2d, EPoly*, PointHash, PointEq> turnEnds, curveEnds;
  auto index = [](CEntityList& polys, auto& ends) {
    for (POSITION pos = polys.GetHeadPosition(); pos;) {
      auto* p = dynamic_cast<EPoly*>(polys.GetNextEntity(pos));
      if (p && p->GetSize() > 0) ends.emplace(p->GetEndPt(), p);
    }
  };
  index(turnPolys, turnEnds);
  index(curvePolys, curveEnds);
  int h = 0;
  bool curve = false, closed = false;
  for (int i = 0; i < N; ++i) {
    long t;
    EPoly* match = nullptr;
    if (auto it = turnEnds.find(B[i]); it != turnEnds.end()) {
      match = it->second;
      curve = false;
    } else if (auto jt = curveEnds.find(B[i]); jt != curveEnds.end()) {
      match = jt->second;
      curve = true;
    }
    if (match) {
      t = i + (match->GetSize() - 1L);
      // The last piece takes the closing segment, unless a run of its own starts there.
      if (i == 0 && match->GetStartPt() == B[0])
        closed = true;
      else if (t == N - 2 && N >= 2 && !turnEnds.count(B[N - 2]) && !curveEnds.count(B[N - 2]))
        t = N - 1;
    } else if (i == N - 1 && h < i) {
      t = N - 1;
    } else {
      continue;
    }
    if (t > N - 1) t = N - 1;
    if (t > h) {
      CPoly piece;
      piece.SetSize(0, static_cast<int>(t) - h + 1);
      for (int k = h; k <= t; ++k) piece.Add(B[k]);
      auto* p = new EPoly(piece);
      p->SetRoundTrip(true);
      if (curve) p->SetCurve(true);
      if (closed) p->SetClosed(true);
      p->SetPlotType(1, false);
      list.AddHead(p);
      Count();
      const int next = (t == N - 1 || closed) ? N - 1 : static_cast<int>(t) - 1;
      i = std::max(next, i);
      h = static_cast<int>(t);
    }
  }

  point2d min(0.0, 0.0), max(0.0, 0.0);
  list.MinMaxPts(min, max, false);
  const point2d C = min.Center(max);
  if (N > 0) {
    block->SetClosed(true);
    block->SetFlag3(true);
    block->MakePerim();
  }

  // Annotation texts of the block, stacked upwards from its middle.
  if (!textList.IsEmpty()) {
    double y = static_cast<EText*>(textList.GetTailEntity())->GetHeight();
    for (POSITION pos = textList.GetTailPosition(); pos;) {
      auto* clone = static_cast<EText*>(textList.GetPrevEntity(pos)->Clone());
      clone->SetPosition(point2d(C.x + clone->GetWidth() / 2.0, C.y + y));
      AddPlotType(clone, 2, list);
      y += 2.0 * clone->GetHeight();
    }
    textList.DestroyAll();
  }

  // A piece name read for this block names it; without one the block keeps its own.
  if (!pieceName.IsEmpty()) block->SetName(pieceName);
  pieceName.Empty();

  list.BreakCorners();
  if (aamaOptions.thinPoints) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      entity* e = list.GetNextEntity(pos);
      if (e && e->GetEntType() == EPoly::TYPE_POLY)
        if (auto* p = dynamic_cast<EPoly*>(e)) {
          p->GetCPoly().WeedPoints(aamaOptions.thinValue);
          p->Invalidate();
        }
    }
  }
  // The notches on the pieces the cut line ends up in.
  AttachNotches(list, B);
  while (!lineNotches.IsEmpty()) list.AddTail(lineNotches.RemoveHead());
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (entity* e = list.GetNextEntity(pos)) e->SetSelected(false);
  block->CenterPat();
  if (aamaOptions.fileNested) {
    block->SetPosition(C);
  } else {
    point2d lo(0.0, 0.0), u(0.0, 0.0);
    list.MinMaxPts(lo, u, false);
    block->SetPosition(point2d(nextX + u.x, 0.0));
    nextX = nextX + 2.0 * u.x;
  }
  block->SetRadius();
  DestroyAamaLists();
}
