// The entity dispatcher, the common entity groups and the geometry of each entity kind.
#include <cmath>
#include <map>
#include <string>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/insert.h"
#include "exchange/dxffile.h"
#include "exchange/dxfstrings.h"
#include "model/epattern.h"

namespace {

constexpr double kDegToRad = 0.017453292519944003;

// Only kinds 1 and 2 keep their number; any other, such as the 3 put in for an unset colour, gives
// plot type 0.
unsigned PlotTypeOfKind(int kind) { return kind == 1 ? 1u : (kind == 2 ? 2u : 0u); }

int ClampInt(long v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(v)); }

// Counts an entity by its name; past a few names of a file the rest count together.
void Tally(std::map<std::string, long>& counts, const std::string& name) {
  constexpr std::size_t kNames = 16;
  auto it = counts.find(name);
  // Once 16 names are held a new one goes to "other", so the map stays within 17 entries however
  // many names a file brings.
  if (it == counts.end() && counts.size() >= kNames) it = counts.try_emplace("other").first;
  if (it == counts.end()) it = counts.emplace(name, 0).first;
  ++it->second;
}

}  // namespace

void CDxfFile::Count(std::int64_t n) {
  made_ += n;
  if (made_ > kMaxElements) Fail(IDS_DXF_TOO_MANY);
}

// Takes over e, which is either deleted here or put in target.
void CDxfFile::Add(entity* e, int k, CEntityList& target) {
  // A quality-validation copy is there to check against, never to be a part.
  if (aama && IsCheckCopyLayer(layer)) {
    delete e;
    return;
  }
  e->SetPlotType(PlotTypeOfKind(k), false);
  target.AddTail(e);
  // Counted once target owns the entity, so that a throw at the limit does not leak it.
  Count();
}

// The current group is itself a code 0, so one is read before the test; at the end text holds the
// next entity's name.
void CDxfFile::SkipEntity() {
  do {
    ReadGroup();
  } while (code != 0);
}

// Fills the shared fields up to the next code 0, which stays current for the caller's loop. Apart
// from those reset here, a field the entity leaves out keeps its value, so handlers set their
// defaults before the call. A default for a50 other than 0 would be lost.
void CDxfFile::ReadEntityGroups() {
  colour = 256;
  layer = -1;
  z30 = elev38 = thick39 = a50 = 0.0;
  for (;;) {
    ReadGroup();
    switch (code) {
      case 0:
        if (colour == 256) colour = 3;
        kind = aama ? AamaLayerKind() : colour;
        return;
      case 1:
      // A TEXT's string comes with code 1 and an INSERT's block name with code 2; both land in
      // name.
      case 2: name = CString(text); break;
      case 8:
        if (aama) layer = ClampInt(intValue);
        break;
      case 10: p10.x = realValue; break;
      case 20: p10.y = realValue; break;
      case 11: p11.x = realValue; break;
      case 21: p11.y = realValue; break;
      case 12: p12.x = realValue; break;
      case 22: p12.y = realValue; break;
      case 13: p13.x = realValue; break;
      case 23: p13.y = realValue; break;
      case 30: z30 = realValue; break;
      case 38: elev38 = realValue; break;
      case 39: thick39 = realValue; break;
      case 40: r40 = realValue; break;
      case 41: r41 = realValue; break;
      case 42: r42 = realValue; break;
      case 43: r43 = realValue; break;
      case 44: r44 = realValue; break;
      case 45: r45 = realValue; break;
      case 49: r49 = realValue; break;
      case 50: a50 = realValue; break;
      case 51: a51 = realValue; break;
      case 62: colour = ClampInt(intValue); break;
      case 70: f70 = ClampInt(intValue); break;
      case 71: f71 = ClampInt(intValue); break;
      case 72: f72 = ClampInt(intValue); break;
      default: break;
    }
  }
}

void CDxfFile::Dispatch(CEntityList& target) {
  const std::string& n = text;
  ++entityCount_;
  if (aama && !inBlocks && n != "INSERT") Tally(outsideBlocks_, n);
  if (n == "ARC") return Arc(target);
  if (n == "CIRCLE") return Circle(target);
  if (n == "INSERT") return aama ? AamaInsert() : Insert(target);
  if (n == "LINE" || n == "3DLINE") return Line(target);
  if (n == "POINT") return aama ? AamaPoint(target) : Point(target);
  if (n == "POLYLINE") return Polyline(target);
  if (n == "SOLID" || n == "TRACE" || n == "3DFACE") return Solid(target);
  if (n == "TEXT") return Text(target);
  // Tally goes first because n refers to text, which SkipEntity overwrites.
  Tally(unread_, n);
  SkipEntity();
}

void CDxfFile::Arc(CEntityList& target) {
  p10 = point2d(0.0, 0.0);
  r40 = 12.5;
  a50 = 0.0;
  a51 = 90.0;
  ReadEntityGroups();
  // Equal angles give a full circle, as in Circle, not an arc of no length.
  EArc* arc = a50 != a51 ? new EArc(p10, r40, a50 * kDegToRad, a51 * kDegToRad)
                         : new EArc(p10, r40);
  Add(arc, kind, target);
}

void CDxfFile::Circle(CEntityList& target) {
  p10 = point2d(0.0, 0.0);
  r40 = 12.5;
  ReadEntityGroups();
  Add(new EArc(p10, r40), kind, target);
}

void CDxfFile::Line(CEntityList& target) {
  p10 = point2d(0.0, 0.0);
  p11 = point2d(50.0, 50.0);
  ReadEntityGroups();
  // Dropped only after its groups are read, so that the dispatcher stands at the next entity.
  if (p10.DistanceTo(p11) <= 0.00001) return;
  if (aama) {
    Add(new EPoly(ELine(p10, p11)), kind, target);
  } else {
    Add(new ELine(p10, p11), kind, target);
  }
}

void CDxfFile::Point(CEntityList& target) {
  ReadEntityGroups();
  auto* pt = new EPoint(p10);
  pt->SetName(CString("  "));
  Add(pt, kind, target);
}

void CDxfFile::Solid(CEntityList& target) {
  ReadEntityGroups();
  CPoly pts;
  pts.Add(p10);
  pts.Add(p11);
  // SOLID and TRACE list their corners in zigzag order, so the fourth goes before the third:
  // (0,0), (1,0), (0,1), (1,1) would cross itself if joined as listed. When the two are equal one
  // is left out and a triangle remains.
  if (p12 != p13) pts.Add(p13);
  pts.Add(p12);
  pts.Add(p10);
  Add(new EPoly(pts), kind, target);
}

void CDxfFile::Text(CEntityList& target) {
  name = CString();
  p10 = p11 = point2d(0.0, 0.0);
  r40 = 1.0;
  r41 = r42 = 1.0;
  a50 = a51 = 0.0;
  f71 = f72 = 0;
  ReadEntityGroups();
  if (name.IsEmpty()) return;
  const double height = aama ? aamaOptions.textHeight : r40;
  const double rot = a50 * kDegToRad;
  auto* t = new EText(p10, name, height, rot, rot);
  const double dx = p11.x - p10.x, dy = p11.y - p10.y;
  point2d offset;
  bool turned = true;
  // Code 72 decides how the text moves from p10. For 0 it is half the width along the writing
  // direction: width 6 at 90 degrees turns (3, 0) into (0, 3). For 3 and 5 the shift leads to the
  // middle between the two points in x and is not turned.
  switch (f72) {
    case 0: offset = point2d(t->GetWidth() / 2.0, 0.0); break;
    case 1:
    case 4: offset = point2d(dx, 0.0); break;
    case 2: offset = point2d(dx / 2.0, 0.0); break;
    case 3:
    case 5:
      offset = point2d(dx / 2.0, dy);
      turned = false;
      break;
    default: break;
  }
  if (turned) offset.Rotate(std::cos(rot), std::sin(rot));
  t->SetPosition(t->GetPosition() + offset);
  if (aama) return AamaText(t, target);
  Add(t, kind, target);
}

void CDxfFile::Insert(CEntityList& target) {
  p10 = point2d(0.0, 0.0);
  r41 = r42 = 1.0;
  // One column and one row by default, so an INSERT without an array makes a single copy.
  f70 = f71 = 1;
  a50 = r44 = r45 = 0.0;
  ReadEntityGroups();
  auto* ins = new EInsert;
  ins->m_BlockName = name;
  ins->m_InsertPt = p10;
  ins->m_Spacing = point2d(r44, r45);
  ins->m_nColumns = f70;
  ins->m_nRows = f71;
  ins->m_Rotation = a50 * kDegToRad;
  ins->m_XScale = r41;
  ins->m_YScale = r42;
  // Inside a block the target is the block's own list.
  Add(ins, kind, inBlocks ? target : inserts);
}
