#include "model/table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/colordc.h"
#include "geometry/line.h"
#include "geometry/tfm2d.h"
#include "model/copyoverlap.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/patternlist.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(CTable, CObject, 1)
IMPLEMENT_SERIAL(CTableArray, CObject, 1)

double CTable::TableLength = 144.0;
double CTable::TableWidth = 60.0;
double CTable::MaterialWidth = 60.0;

namespace {

constexpr std::uint64_t kMinCopyRecord = 4 + 2 + 4 + 4 + 4 + 16 + 24;
// An empty name and no copies.
constexpr std::uint64_t kMinTableRecord = 1 + 2;

constexpr COLORREF kBumpLineColor = 10526816;  // RGB(96, 160, 160)
constexpr COLORREF kSelBumpLineColor = 255;    // RGB(255, 0, 0)

// A number stored as text in the profile.
double ProfileNumber(UINT section, UINT key, double def) {
  const CString text =
      GetProfileString(LoadStringRes(section), LoadStringRes(key), cformat::Format("%g", def).c_str());
  return cformat::Atof(text);
}

// A table size has only a lower limit; a value that is no finite length takes it.
double ClampSize(double v, double least) {
  return std::isfinite(v) && v > least ? v : least;
}

// "nan" passes both comparisons: it takes the lower limit.
double ClampSpacing(double v) {
  if (std::isnan(v) || v < 0.001) return 0.001;
  if (v >= 10.0) return 10.0;
  return v;
}

}  // namespace

// Settings

void CTable::ReadTableSize() {
  TableLength = ClampSize(ProfileNumber(IDS_SECTION_PLOTTER, IDS_KEY_WORKING_LENGTH, 144.0), 36.0);
  TableWidth = ClampSize(ProfileNumber(IDS_SECTION_PLOTTER, IDS_KEY_TABLE_WIDTH, 60.0), 24.0);
}

CTable::NestingSettings CTable::ReadNestingSettings() {
  NestingSettings s;
  s.edgeSpacing = ClampSpacing(ProfileNumber(IDS_SECTION_NESTING, IDS_KEY_EDGE_SPACING, 0.5));
  s.interCopySpacing =
      ClampSpacing(ProfileNumber(IDS_SECTION_NESTING, IDS_KEY_INTER_COPY_SPACING, 0.25));
  s.checkEdgeSpace =
      GetProfileInt(LoadStringRes(IDS_SECTION_NESTING), LoadStringRes(IDS_KEY_CHECK_EDGE_OOB), 1) != 0;
  return s;
}

// Construction and copying

CTable::CTable(CTable* source) {
  if (source) *this = *source;
  ReadTableSize();
  m_nSelBumpLine = -1;
}

CTable& CTable::operator=(const CTable& other) {
  if (this == &other) return *this;
  m_nSelCount = other.m_nSelCount;
  m_Name = other.m_Name;
  m_MaxPt = other.m_MaxPt;
  m_MinPt = other.m_MinPt;
  for (POSITION pos = other.m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = new Copy(other.m_CopyList.GetNextCopy(pos));
    // Placed on a table, the new copy is one of its pattern's: listed and counted,
    // so deleting either the pattern or the copy finds the other.
    if (EPattern* p = c->GetPattern()) {
      p->GetCopyList().AddTail(c);
      p->IncCopiesMade();
    }
    AddCopy(c);
  }
  m_CurCopy = nullptr;
  return *this;
}

CTable::~CTable() {
  DestroyAll();
  m_BumpLines.RemoveAll();
}

// Copies

void CTable::DecrementCopiesMade(EPattern* pattern) {
  if (pattern) pattern->DecCopiesMade();
}

void CTable::DeleteCopy(Copy* copy) {
  DecrementCopiesMade(copy->GetPattern());
  delete copy;  // leaves its pattern's list
}

POSITION CTable::AddCopy(Copy* copy) {
  copy->SetTable(this);
  return m_CopyList.AddTail(copy);
}

void CTable::DestroyAll() {
  std::vector<Copy*> copies;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) copies.push_back(m_CopyList.GetNextCopy(pos));
  m_CopyList.RemoveAll();
  m_CurCopy = nullptr;
  for (Copy* c : copies) DeleteCopy(c);
}

void CTable::DeletePatternCopy(EPattern* pattern) {
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    Copy* c = m_CopyList.GetNextCopy(pos);
    if (c->GetPattern() != pattern) continue;
    if (at == m_CurCopy) m_CurCopy = nullptr;
    m_CopyList.RemoveAt(at);
    DeleteCopy(c);
  }
}

void CTable::RemovePatternCopy(EPattern* pattern) {
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    Copy* c = m_CopyList.GetNextCopy(pos);
    if (c->GetPattern() != pattern) continue;
    if (at == m_CurCopy) m_CurCopy = nullptr;
    m_CopyList.RemoveAt(at);
    DecrementCopiesMade(pattern);
    c->SetTable(nullptr);
  }
}

int CTable::DeleteSelCopies() {
  int any = 0;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    Copy* c = m_CopyList.GetNextCopy(pos);
    if (!c->IsSelected()) continue;
    if (at == m_CurCopy) m_CurCopy = nullptr;
    m_CopyList.RemoveAt(at);
    DeleteCopy(c);
    any = 1;
  }
  return any;
}

int CTable::CountCopies(EPattern* pattern, int selectedOnly) const {
  int n = 0;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    const Copy* c = m_CopyList.GetNextCopy(pos);
    if (pattern && c->GetPattern() != pattern) continue;
    if (selectedOnly && !c->IsSelected()) continue;
    ++n;
  }
  return n;
}

int CTable::CountSel() const {
  int n = 0;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos && n < 0x7fff;)
    if (m_CopyList.GetNextCopy(pos)->IsSelected()) ++n;
  return n;
}

int CTable::TableCountThisCopy(Copy* copy) const {
  if (!copy) return 0;
  int n = 0;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;)
    if (m_CopyList.GetNextCopy(pos)->GetPattern() == copy->GetPattern()) ++n;
  return n;
}

void CTable::CompileStats() { m_CopyList.MinMaxPts(m_MinPt, m_MaxPt, 0); }

void CTable::SetCurCopy(Copy* copy) { m_CurCopy = copy ? m_CopyList.Find(copy) : nullptr; }

Copy* CTable::GetCurCopy() const { return m_CurCopy ? m_CopyList.GetCopyAt(m_CurCopy) : nullptr; }

void CTable::FlipTable() {
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    point2d p = c->GetPosition();
    p.y = -MaterialWidth - p.y;
    c->SetPosition(p);
    if (c->GetVFlip()) {
      angle r = c->GetRotation();
      r += 3.14159265359;
      c->SetRotation(r);
      c->SetVFlip(false);
      c->SetHFlip(false);
    } else {
      c->SetHFlip(!c->GetHFlip());
    }
    c->UpdateData();
  }
}

// Selection

Copy* CTable::MouseDown(CPoint point, tfm2d& tfm) {
  long best = 1000;
  Copy* pick = nullptr;
  bool pickSelected = false;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    const long d = c->ClickDist(point, tfm);
    if (d == 1) return c;
    if (d < best) {
      pick = c;
      best = d;
      pickSelected = c->IsSelected();
    } else if (!pickSelected && c->IsSelected() && d == 0) {
      pick = c;
      pickSelected = true;
    }
  }
  if (best > 6) pick = nullptr;
  SetCurCopy(pick);
  return pick;
}

Copy* CTable::Select(ColorDC& dc, CPoint& point) {
  if (!dc.GetTfm()) return nullptr;
  Copy* pick = MouseDown(point, *dc.GetTfm());
  if (!pick) {
    Deselect(dc);
    return nullptr;
  }
  const int group = pick->GetGroup();
  const bool was = pick->IsSelected();
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    const bool member = group != 0 ? c->GetGroup() == group : c == pick;
    if (member)
      c->SelToggle(dc, true);
    else if (!was)
      c->SelToggle(dc, false);
  }
  SetCurCopy(pick);
  m_nSelCount = m_CopyList.GetCount();
  return pick;
}

Copy* CTable::SelectAdd(ColorDC& dc, CPoint& point) {
  if (!dc.GetTfm()) return nullptr;
  Copy* pick = MouseDown(point, *dc.GetTfm());
  Copy* result = pick;
  if (pick) {
    const bool was = pick->IsSelected();
    const int group = pick->GetGroup();
    if (group != 0) {
      for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
        Copy* c = m_CopyList.GetNextCopy(pos);
        if (c->GetGroup() == group) c->SelToggle(dc, !was);
      }
    } else {
      pick->SelToggle(dc, !was);
    }
    Copy* current = GetCurCopy();
    if (pick->IsSelected()) {
      if (current) current->SelToggle(dc, true);
    } else if (pick == current) {
      m_CurCopy = nullptr;
      result = nullptr;
    }
  }
  m_nSelCount = m_CopyList.GetCount();
  return result;
}

int CTable::SelectAll(ColorDC& dc, unsigned flags) {
  const int count = m_CopyList.GetCount();
  const bool invert = (flags & 4) != 0;
  const int full = invert || m_nSelCount < count * 2 / 3;
  if (invert) {
    Copy* current = GetCurCopy();
    if (current) current->SelToggle(dc, !current->IsSelected());
    for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
      Copy* c = m_CopyList.GetNextCopy(pos);
      if (c != current) c->SetSelected(!c->IsSelected());
    }
  } else {
    for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
      Copy* c = m_CopyList.GetNextCopy(pos);
      if (full)
        c->SetSelected(true);
      else if (!c->IsSelected())
        c->SelToggle(dc, true);
    }
  }
  m_nSelCount = count;
  return full;
}

int CTable::SelectAllQuick() {
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) m_CopyList.GetNextCopy(pos)->SetSelected(true);
  m_nSelCount = m_CopyList.GetCount();
  return 1;
}

void CTable::SelFrame(ColorDC& dc, CRect& rect, unsigned flags) {
  if (!dc.GetTfm()) return;
  const tfm2d& tfm = *dc.GetTfm();
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    if (!c->InRect(rect, tfm, flags)) continue;
    if (flags & 4) {
      c->SelToggle(dc, !c->IsSelected());
      m_nSelCount += c->IsSelected() ? 1 : -1;
    } else if (!c->IsSelected()) {
      c->SelToggle(dc, true);
      ++m_nSelCount;
    }
  }
  if (Copy* current = GetCurCopy(); current && !current->IsSelected()) m_CurCopy = nullptr;
}

void CTable::Deselect(ColorDC& dc) {
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    if (!c->IsSelected()) continue;
    if (dc.IsDCValid())
      c->SelToggle(dc, false);
    else
      c->SetSelected(false);
  }
  m_nSelCount = 0;
  CompileStats();
}

// Bump lines

void CTable::InsertBumpLine(ColorDC&) {
  m_nSelBumpLine = m_BumpLines.Add(m_MaxPt.x + 2.0);
}

void CTable::RemoveBumpLine(int index) {
  if (index >= 0 && index < m_BumpLines.GetSize()) m_BumpLines.RemoveAt(index);
  m_nSelBumpLine = -1;
}

int CTable::MoveBumpLine(point2d&, double dx, unsigned, ColorDC& dc) {
  const int i = m_nSelBumpLine;
  if (dx != 0.0 && i >= 0 && i < m_BumpLines.GetSize()) {
    dc.Erasing();
    ShowBumpLine(dc, i);
    m_BumpLines[i] += dx;
    dc.Painting();
    ShowBumpLine(dc, i);
  }
  return 1;
}

double CTable::ClickDist(double x, int& index) const {
  index = -1;
  double best = DBL_MAX;
  for (int i = 0; i < m_BumpLines.GetSize(); ++i) {
    const double d = std::fabs(m_BumpLines[i] - x);
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return best;
}

int CTable::SelectBumpLine(ColorDC& dc, int deviceX) {
  if (m_BumpLines.GetSize() == 0 || !dc.GetTfm()) return 0;
  const tfm2d& tfm = *dc.GetTfm();
  int index;
  const double d = ClickDist(tfm.D2D(deviceX), index);
  const long device = tfm.D2D(d);
  const bool near = device < 5;
  SelToggleBumpLine(dc, near ? index : -1);
  return near ? 1 : 0;
}

void CTable::SelToggleBumpLine(ColorDC& dc, int index) {
  if (index == m_nSelBumpLine) return;
  const int old = m_nSelBumpLine;
  auto valid = [this](int i) { return i >= 0 && i < m_BumpLines.GetSize(); };
  dc.Erasing();
  if (valid(old)) ShowBumpLine(dc, old);
  if (valid(index)) ShowBumpLine(dc, index);
  m_nSelBumpLine = index;
  dc.Painting();
  if (valid(old)) ShowBumpLine(dc, old);
  if (valid(index)) ShowBumpLine(dc, index);
}

// Display

void CTable::ShowBumpLine(ColorDC& dc, int index) {
  if (index < 0 || index >= m_BumpLines.GetSize()) return;
  CPen pen(PS_SOLID, 1, index == m_nSelBumpLine ? kSelBumpLineColor : kBumpLineColor);
  CPen* old = dc.SelectObject(&pen);
  dc.SetBkMode(TRANSPARENT);
  dc.SetROP2(R2_XORPEN);
  const double x = m_BumpLines[index];
  dc.Line(line(point2d(x, -MaterialWidth), point2d(x, 0.0)));
  if (old) dc.SelectObject(old);
}

void CTable::Show(ColorDC& dc, bool xorMode) {
  dc.SetROP2(xorMode ? R2_XORPEN : R2_COPYPEN);
  if (m_MaxPt.x > 0.0) {
    dc.SelectPen(ColorDC::PEN_GUIDE);
    dc.Line(line(point2d(m_MaxPt.x, 0.0), point2d(m_MaxPt.x, -MaterialWidth)));
  }
  for (int i = 0; i < m_BumpLines.GetSize(); ++i) ShowBumpLine(dc, i);
}

// Checks and statistics

namespace {

// The circle round a copy's outline box. A pattern's reference point need not be its
// middle, nor its radius reach from there: a circle about the position with it missed
// copies that overlap at their far ends. A copy without an outline keeps the position.
struct Circle {
  point2d centre;
  double radius = 0.0;
};

Circle CircleOf(const Copy* c) {
  const CPoly& poly = c->GetOutline().GetCPoly();
  if (poly.GetSize() == 0) return {c->GetPosition(), c->GetPattern() ? c->GetPattern()->GetRadius() : 0.0};
  point2d lo, hi;
  poly.MinMaxPts(lo, hi);
  return {point2d((lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0), lo.DistanceTo(hi) / 2.0};
}

bool Near(const Circle& a, const Circle& b, double spacing) {
  return 2.0 * spacing > a.centre.DistanceTo(b.centre) - (a.radius + b.radius);
}

}  // namespace

bool CTable::ProxCheck(Copy* a, Copy* b, double spacing) { return Near(CircleOf(a), CircleOf(b), spacing); }

bool CTable::CheckErrors(int checkBounds, int checkOverlap, tfm2d& tfm) {
  const PatTask::WaitCursor wait;
  const NestingSettings s = ReadNestingSettings();
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    c->SetOverlap(false);
    c->SetOutOfBounds(false);
  }
  bool outOfBounds = false;
  if (checkBounds) {
    const double W = MaterialWidth, L = TableLength, e = s.edgeSpacing;
    for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
      Copy* c = m_CopyList.GetNextCopy(pos);
      const point2d& min = c->GetBoxMin();
      const point2d& max = c->GetBoxMax();
      const bool inside = s.checkEdgeSpace
                              ? min.x >= e && min.y >= e - W && max.y <= -e && max.x <= L
                              : min.x >= 0.0 && min.y >= -W && max.y <= 0.0 && max.x <= L;
      if (!inside) {
        c->SetOutOfBounds(true);
        outOfBounds = true;
      }
    }
  }
  if (checkOverlap) return CheckOverlap(s.interCopySpacing, tfm);
  return outOfBounds;
}

bool CTable::CheckOverlapAllPairs(double spacing, tfm2d& tfm) {
  bool any = false;
  POSITION pi = m_CopyList.GetHeadPosition();
  if (!pi) return false;
  m_CopyList.GetNext(pi);
  while (pi) {
    POSITION pj = pi;
    Copy* i = m_CopyList.GetNextCopy(pi);
    m_CopyList.GetPrev(pj);
    while (pj) {
      Copy* j = m_CopyList.GetPrevCopy(pj);
      if (ProxCheck(i, j, spacing) && j->CopyOverlaps(i, tfm)) {
        i->SetOverlap(true);
        j->SetOverlap(true);
        any = true;
      }
    }
  }
  return any;
}

// The same pairs and the same rule as CheckOverlapAllPairs, without visiting pairs that
// cannot pass the proximity test: copies sorted by the left end of their bounding
// circles (grown by the spacing) only meet the ones whose circle starts before theirs
// ends. Each outline is prepared once.
bool CTable::CheckOverlap(double spacing, tfm2d&) {
  struct Entry {
    Copy* copy;
    int order;  // place in the list: the earlier copy of a pair tests the later
    Circle circle;
    double reach;  // the circle's radius grown by the spacing
    double x() const { return circle.centre.x; }
    double y() const { return circle.centre.y; }
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(m_CopyList.GetCount()));
  int order = 0;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos; ++order) {
    Copy* c = m_CopyList.GetNextCopy(pos);
    const Circle circle = CircleOf(c);
    const point2d& p = circle.centre;
    const double reach = circle.radius + spacing;
    // A pair passes the proximity test only when its distance is a number below the
    // reaches' sum: a copy off every finite position, or with a radius that is no
    // number, never does.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::isnan(reach)) continue;
    entries.push_back({c, order, circle, reach});
  }
  // Slack for rounding: the sweep may let through a pair the test refuses, never the
  // other way round.
  auto limit = [](double reach) { return reach + std::fabs(reach) * 1e-9 + 1e-9; };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    return a.x() - limit(a.reach) < b.x() - limit(b.reach);
  });

  std::vector<std::unique_ptr<CopyOverlapShape>> shapes(static_cast<size_t>(order));
  auto shape = [&](const Entry& e) -> const CopyOverlapShape& {
    auto& s = shapes[static_cast<size_t>(e.order)];
    if (!s) s = std::make_unique<CopyOverlapShape>(*e.copy);
    return *s;
  };

  bool any = false;
  for (size_t a = 0; a < entries.size(); ++a) {
    const Entry& ea = entries[a];
    const double end = ea.x() + limit(ea.reach);
    for (size_t b = a + 1; b < entries.size(); ++b) {
      const Entry& eb = entries[b];
      if (eb.x() - limit(eb.reach) > end) break;
      const double both = limit(ea.reach + eb.reach);
      if (std::fabs(ea.x() - eb.x()) > both || std::fabs(ea.y() - eb.y()) > both) continue;
      const Entry& first = ea.order < eb.order ? ea : eb;
      const Entry& second = ea.order < eb.order ? eb : ea;
      // ProxCheck on the circles already measured.
      if (!Near(second.circle, first.circle, spacing)) continue;
      if (CopyShapesOverlap(shape(first), shape(second))) {
        first.copy->SetOverlap(true);
        second.copy->SetOverlap(true);
        any = true;
      }
    }
  }
  return any;
}

void CTable::Efficiency(Material* material, double* efficiency, double* usedArea, double* length,
                        double spacing) {
  const double s = std::min(spacing, 10.0);
  double used = 0.0;
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
    const Copy* c = m_CopyList.GetNextCopy(pos);
    if (c->GetPattern()) used += c->GetPattern()->GetStoredArea();
  }
  point2d min, max;
  m_CopyList.MinMaxPts(min, max, 0);
  const double W = material ? material->m_Width : 0.0;
  const double L = TableLength;
  const bool valid = material && !m_CopyList.IsEmpty() && min.x >= s && min.y + W >= s &&
                     L - s >= max.x && W - s >= max.y + W;
  // The marker length is the box just measured: the box kept from the last
  // CompileStats may be older than the copies.
  const double used_by = max.x * W;
  if (!valid || !(used_by > 0.0) || !std::isfinite(used_by)) {
    if (efficiency) *efficiency = 0.0;
    if (usedArea) *usedArea = 0.0;
    if (length) *length = 0.0;
    m_dEfficiency = 0.0;
    return;
  }
  const double e = used / used_by * 100.0;
  if (efficiency) *efficiency = e;
  if (usedArea) *usedArea = used;
  if (length) *length = max.x;
  m_dEfficiency = e;
}

// Archive

void CTable::Serialize(CArchive& ar, PatternList* patterns) {
  if (ar.IsStoring()) {
    ar << m_Name;
    ar.WriteWordCount(static_cast<std::uint64_t>(m_CopyList.GetCount()), "copies on a table");
    for (POSITION pos = m_CopyList.GetHeadPosition(); pos;)
      m_CopyList.GetNextCopy(pos)->Serialize(ar, patterns, false);
    return;
  }
  ar >> m_Name;
  WORD n = 0;
  ar >> n;
  ar.CheckCount(n, kMinCopyRecord);
  for (int i = 0; i < n; ++i) {
    auto* c = new Copy;
    try {
      c->Serialize(ar, patterns, false);
    } catch (...) {
      delete c;
      throw;
    }
    AddCopy(c);
  }
}

// The tables of a material

void CTableArray::DestroyAll() {
  for (int i = 0; i < GetSize(); ++i) delete (*this)[i];
  RemoveAll();
}

void CTableArray::ShowAll(ColorDC& dc) {
  for (int i = 0; i < GetSize(); ++i) (*this)[i]->Show(dc, false);
}

void CTableArray::Serialize(CArchive& ar, PatternList* patterns) {
  if (!patterns) return;
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(GetSize());
    for (int i = 0; i < GetSize(); ++i) (*this)[i]->Serialize(ar, patterns);
    return;
  }
  DestroyAll();
  DWORD n = 0;
  ar >> n;
  ar.CheckCount(n, kMinTableRecord);
  for (DWORD i = 0; i < n; ++i) {
    auto* t = new CTable;
    try {
      t->Serialize(ar, patterns);
    } catch (...) {
      delete t;
      throw;
    }
    Add(t);
  }
}
