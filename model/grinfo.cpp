/*
 * Stores point offsets and length changes by size, picks and draws their markers, and reads and
 * writes them as archive records and text blocks. GRInfo reuses the GRInfoEnd code through its own
 * GetAnchor and adds a second marker with separate data and a separate selected flag. GRPattern
 * clones the points off a pattern's elements into a list without owners, which Export and Import
 * carry as a counted series of blocks. The text blocks do not record the number of sizes, so both
 * calls must be given the same one.
 */
#include "model/grinfo.h"

#include "platform/tooltip.h"

#include <cmath>
#include <string>

#include "entities/entity.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/grlibrary.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/file.h"

// Archives record the class name and the schema number, 0 here, with these objects, so changing
// either stops stored ones from loading.
IMPLEMENT_SERIAL(GRInfoEnd, CDynamicEntity, 0)
IMPLEMENT_SERIAL(GRInfo, GRInfoEnd, 0)
IMPLEMENT_SERIAL(GRPattern, CObject, 0)

bool GRInfoEnd::bShow = false;

namespace {

constexpr char kVersion = '1';
constexpr int kKindGrading = 3;

using grl::WriteLine;

// Past the end of the file a line reads as empty.
CString ReadLine(CStdioFile& file, bool* more = nullptr) {
  // An empty line and the end of the file give the same text; only the flag passed out through
  // more tells them apart.
  CString line;
  const bool read = file.ReadString(line);
  if (more) *more = read;
  return line;
}

// "%lg": blanks skipped; false when no number starts the text. Infinities and NaN
// count as unreadable: no grading can use them.
bool ScanDouble(const char*& p, double& out) { return cformat::ScanFinite(p, out); }

// "(%lg,%lg)": what converts before a mismatch is kept, the rest stays 0.
point2d ScanOffset(const CString& line) {
  // The bracket must be the first character, while the blank that Export writes after the comma is
  // skipped. So (1.5, -2) is read in full, (1.5;2) gives (1.5, 0) and a line without the bracket
  // gives (0, 0).
  point2d out;
  const char* p = line.c_str();
  if (*p != '(') return out;
  ++p;
  if (!ScanDouble(p, out.x)) return out;
  if (*p != ',') return out;
  ++p;
  ScanDouble(p, out.y);
  return out;
}

void WriteCountedDoubles(CArchive& ar, const CArray<double>& values) {
  ar.WriteCount(static_cast<std::uint64_t>(values.GetSize()));
  for (int i = 0; i < values.GetSize(); ++i) ar << values[i];
}

void ReadCountedDoubles(CArchive& ar, CArray<double>& values) {
  const std::uint32_t n = ar.ReadCount();
  // Eight bytes is the size of one stored double; the count is checked before memory is taken for
  // it. The values then go into a local array, so a read that throws leaves the caller's values as
  // they were.
  ar.CheckCount(n, 8);
  CArray<double> read;
  read.SetSize(static_cast<int>(n));
  for (int i = 0; i < read.GetSize(); ++i) ar >> read[i];
  values.Copy(read);
}

}  // namespace

// ---- GRInfoEnd ----

GRInfoEnd::GRInfoEnd() : m_strName("New Grade Point") {
  m_cVersion = kVersion;
  m_nKind = kKindGrading;
  m_bSeam = false;
}

// The base is default-constructed rather than copied, which leaves the copy without an owner. The
// link is copied as a pointer and refers to the same point as other's link.
GRInfoEnd::GRInfoEnd(const GRInfoEnd& other)
    : CDynamicEntity(),
      m_bSelected(other.m_bSelected),
      m_strName(other.m_strName),
      m_Offsets(other.m_Offsets),
      m_pLink(other.m_pLink) {
  m_cVersion = kVersion;
  m_nKind = kKindGrading;
  m_bSeam = false;
}

GRInfoEnd::~GRInfoEnd() = default;

GRInfoEnd& GRInfoEnd::operator=(const GRInfo& other) {
  // The cast selects the other overload. Without it the call would match this function again and
  // never end.
  return GRInfoEnd::operator=(static_cast<const GRInfoEnd&>(other));
}

GRInfoEnd& GRInfoEnd::operator=(const GRInfoEnd& other) {
  if (this != &other) {
    m_strName = other.m_strName;
    m_Offsets.Copy(other.m_Offsets);
  }
  m_nKind = kKindGrading;
  return *this;
}

// Virtual, so that the picking and offset code of this class also serves GRInfo, which sits at the
// owner's start whatever the type code.
point2d GRInfoEnd::GetAnchor() const {
  if (!m_pOwner) return point2d();
  return m_pOwner->GetEntType() == 0 ? m_pOwner->GetStartPt() : m_pOwner->GetEndPt();
}

// PtInRect leaves out the right and bottom edges, so the box is 13 units wide and centred: for x =
// 100 it spans 94 to 107 and accepts 94 to 106.
CRect GRInfoEnd::MarkerBox(const CPoint& c) { return CRect(c.x - 6, c.y - 6, c.x + 7, c.y + 7); }

bool GRInfoEnd::ClickedOn(POINT point, const tfm2d& tfm) {
  // A miss clears the flag, so passing one click to several points leaves only those under it
  // selected.
  m_bSelected = m_pOwner && MarkerBox(tfm.P2P(GetAnchor())).PtInRect(point);
  return m_bSelected;
}

bool GRInfoEnd::CopyData(GRInfoEnd* other) {
  if (!other || !other->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) return false;
  if (!m_bSelected || !other->m_bSelected) return false;
  // The whole array is copied, so this point also takes over the other's number of sizes. Copying
  // a point onto itself is skipped but still counts as success.
  if (other != this) m_Offsets.Copy(other->m_Offsets);
  return true;
}

void GRInfoEnd::FillTree(GRTreeCtrl* tree, GRTreeCtrl::Item parent) const {
  if (tree) tree->InsertItem(m_strName, parent, const_cast<GRInfoEnd*>(this));
}

point2d GRInfoEnd::GetStartPt(int size) {
  const point2d anchor = GetAnchor();
  // With three offsets, sizes 0 to 2 move the anchor and 3 or -1 return it unmoved. An anchor at
  // (10, 5) with the offset (0.5, -0.25) gives (10.5, 4.75).
  if (size < 0 || size >= m_Offsets.GetSize()) return anchor;
  return anchor + m_Offsets[size];
}

point2d GRInfoEnd::GetEndPt(int size) { return GRInfoEnd::GetStartPt(size); }

double GRInfoEnd::GetdL(int) { return 0.0; }

void GRInfoEnd::SetSize(int n) { m_Offsets.SetSize(n < 0 ? 0 : n); }

// A point with no offsets at all counts as null too.
bool GRInfoEnd::IsNull() const {
  for (int i = 0; i < m_Offsets.GetSize(); ++i)
    if (!m_Offsets[i].IsNull()) return false;
  return true;
}

void GRInfoEnd::ZeroData() {
  for (int i = 0; i < m_Offsets.GetSize(); ++i) m_Offsets[i] = point2d();
}

void GRInfoEnd::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint64_t>(m_Offsets.GetSize()));
    for (int i = 0; i < m_Offsets.GetSize(); ++i) ar << m_Offsets[i].x << m_Offsets[i].y;
    ar << m_strName;
    return;
  }
  const std::uint32_t n = ar.ReadCount();
  // One offset is stored as two doubles, 16 bytes. Loading must follow the storing order: count,
  // offsets, name.
  ar.CheckCount(n, 16);
  CArray<point2d> read;
  read.SetSize(static_cast<int>(n));
  for (int i = 0; i < read.GetSize(); ++i) ar >> read[i].x >> read[i].y;
  m_strName = ar.ReadString();
  // The offsets are replaced last, so a read that throws on the way leaves the old ones in place.
  m_Offsets.Copy(read);
}

void GRInfoEnd::ShowMarker(ColorDC& dc, const CRect& box, bool selected) const {
  if (selected)
    dc.ShowControl(box);
  else
    dc.ShowHandle(box);
}

// The tip of a marker, over its box moved by the viewport origin, where the context
// draws into a view that has tips.
void GRInfoEnd::ShowTip(ColorDC& dc, const void* id, const CRect& box, const CString& text) const {
  if (!dc.toolTip || !dc.GetPassWnd()) return;
  CRect tip = box;
  const CPoint origin = dc.GetOrigin();
  tip.OffsetRect(origin.x, origin.y);
  dc.toolTip->ReplaceTool(id, tip, text);
}

void GRInfoEnd::Show(ColorDC& dc) {
  if (!bShow || !m_pOwner || !dc.IsDCValid() || !dc.GetTfm()) return;
  // The box is built around the transformed anchor in device units, so the marker keeps its size
  // at every zoom.
  const CRect box = MarkerBox(dc.GetTfm()->P2P(GetAnchor()));
  ShowMarker(dc, box, m_bSelected);
  ShowTip(dc, this, box, m_strName);
}

void GRInfoEnd::PostGradeXForm(tfm2d&, double&, int) {
  // Only a point its owner holds may delete itself; any other has a holder that would
  // delete it again.
  if (!m_pOwner) return;
  CDynamicEntityList& list = m_pOwner->GetDynEntList();
  POSITION at = list.Find(this);
  if (!at) return;
  // The point leaves the list before it is deleted, so the list keeps no dead pointer. After this
  // call the caller must not touch the point, and a loop over the list must already have moved on
  // to the next position.
  list.RemoveAt(at);
  delete this;
}

CDynamicEntity* GRInfoEnd::Clone(entity* owner) const {
  // The base makes the object and this level fills in its own data; GRInfo::Clone extends the
  // chain in the same way. The copied link still refers to the original's target, not to a clone
  // of it.
  auto* copy = dynamic_cast<GRInfoEnd*>(CDynamicEntity::Clone(owner));
  if (!copy) return nullptr;
  copy->m_Offsets.Copy(m_Offsets);
  copy->m_pLink = m_pLink;
  copy->m_strName = m_strName;
  copy->m_bSelected = m_bSelected;
  return copy;
}

void GRInfoEnd::Export(CStdioFile& file, int sizes) const {
  WriteLine(file, "DXY POINT");
  WriteLine(file, m_strName.str());
  for (int i = 0; i < sizes; ++i) {
    // Sizes beyond the stored offsets are written as zero, so the block has exactly the requested
    // number of lines: two offsets with sizes 4 give two stored lines and two zero lines.
    const point2d d = i < m_Offsets.GetSize() ? m_Offsets[i] : point2d();
    WriteLine(file, cformat::Format("(%g, %g)", d.x, d.y));
  }
}

void GRInfoEnd::Import(CStdioFile& file, int sizes) {
  m_strName = ReadLine(file);
  // One line is consumed per size, whatever it holds. A count other than the one used for Export
  // would put every following block out of step.
  m_Offsets.SetSize(sizes < 0 ? 0 : sizes);
  for (int i = 0; i < m_Offsets.GetSize(); ++i) m_Offsets[i] = ScanOffset(ReadLine(file));
}

// ---- GRInfo ----

GRInfo::GRInfo() : m_strLengthName("New Adjustment Point") {}

GRInfo::GRInfo(const GRInfo& other)
    : GRInfoEnd(other),
      m_strLengthName(other.m_strLengthName),
      m_dL(other.m_dL),
      m_bLengthSelected(other.m_bLengthSelected),
      m_bLengthFlag(other.m_bLengthFlag) {}

// The length name stays empty here, unlike the default constructor's, and the length array has no
// entries until SetSize or an assignment fills it.
GRInfo::GRInfo(const GRInfoEnd& other) : GRInfoEnd(other) {}

GRInfo::~GRInfo() = default;

// The overload goes by the declared type of the argument: a GRInfo passed as a GRInfoEnd reference
// lands here, and its length data is not taken over.
GRInfo& GRInfo::operator=(const GRInfoEnd& other) {
  GRInfoEnd::operator=(other);
  m_strLengthName.Empty();
  m_dL.RemoveAll();
  return *this;
}

GRInfo& GRInfo::operator=(const GRInfo& other) {
  GRInfoEnd::operator=(static_cast<const GRInfoEnd&>(other));
  if (this != &other) {
    m_strLengthName = other.m_strLengthName;
    m_dL.Copy(other.m_dL);
  }
  return *this;
}

point2d GRInfo::GetAnchor() const { return m_pOwner ? m_pOwner->GetStartPt() : point2d(); }

CRect GRInfo::LengthBox(const CPoint& c) { return CRect(c.x - 3, c.y - 3, c.x + 4, c.y + 4); }

bool GRInfo::ClickedOn(POINT point, const tfm2d& tfm) {
  // Both markers are tested on every click, even after a hit, so neither flag keeps an old state.
  // Where the boxes overlap, both become set.
  GRInfoEnd::ClickedOn(point, tfm);
  m_bLengthSelected = m_pOwner && LengthBox(tfm.P2P(m_pOwner->GetMidPt())).PtInRect(point);
  return m_bLengthSelected || m_bSelected;
}

bool GRInfo::CopyData(GRInfoEnd* other) {
  if (!other || !other->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) return false;
  auto* adjust = dynamic_cast<GRInfo*>(other);
  // Length changes take precedence: when both length markers are selected, only they are copied
  // and the offsets stay, even if the grade markers are selected too. In every other case the
  // offset rule of the base decides.
  if (m_bLengthSelected && adjust && adjust->m_bLengthSelected) {
    if (adjust != this) m_dL.Copy(adjust->m_dL);
    return true;
  }
  return GRInfoEnd::CopyData(other);
}

void GRInfo::FillTree(GRTreeCtrl* tree, GRTreeCtrl::Item parent) const {
  // Only the length entry is listed, and only if some size changes the length; the offsets of an
  // adjustment point do not appear in the tree.
  if (tree && !IsdLNull()) tree->InsertItem(m_strLengthName, parent, const_cast<GRInfo*>(this));
}

// The anchor is the owner's start (GetAnchor).
point2d GRInfo::GetStartPt(int size) { return GRInfoEnd::GetStartPt(size); }

point2d GRInfo::GetEndPt(int size) {
  // The end of this element is the start of the linked point, so both follow the same offset and
  // graded elements stay joined. Without a link the own start is returned.
  if (m_pLink) return m_pLink->GetStartPt(size);
  return GetStartPt(size);
}

double GRInfo::GetdL(int size) {
  if (size < 0 || size >= m_dL.GetSize()) return 0.0;
  return m_dL[size];
}

void GRInfo::SetdL(const GRInfo& other) {
  if (&other != this) m_dL.Copy(other.m_dL);
}

// Both arrays get the same length, so a size index valid for the offsets is valid for the length
// changes. A negative count gives empty arrays.
void GRInfo::SetSize(int n) {
  GRInfoEnd::SetSize(n);
  m_dL.SetSize(n < 0 ? 0 : n);
}

bool GRInfo::IsdLNull() const {
  // The comparison is exact, so even a tiny change counts. The answer decides whether FillTree
  // lists the point and whether Export writes a block for it.
  for (int i = 0; i < m_dL.GetSize(); ++i)
    if (m_dL[i] != 0.0) return false;
  return true;
}

void GRInfo::ZeroData() {
  for (int i = 0; i < m_Offsets.GetSize(); ++i) {
    m_Offsets[i] = point2d();
    if (i < m_dL.GetSize()) m_dL[i] = 0.0;
  }
}

void GRInfo::Serialize(CArchive& ar) {
  // The grade-point part comes first both when storing and when loading; the length changes and
  // their name follow it.
  GRInfoEnd::Serialize(ar);
  if (ar.IsStoring()) {
    WriteCountedDoubles(ar, m_dL);
    ar << m_strLengthName;
    return;
  }
  ReadCountedDoubles(ar, m_dL);
  m_strLengthName = ar.ReadString();
}

void GRInfo::Show(ColorDC& dc) {
  if (!bShow || !m_pOwner || !dc.IsDCValid() || !dc.GetTfm()) return;
  const tfm2d& tfm = *dc.GetTfm();
  const CRect box = MarkerBox(tfm.P2P(GetAnchor()));
  ShowMarker(dc, box, m_bSelected);
  ShowTip(dc, this, box, m_strName);
  // The length marker's tip is a tip of its own.
  const CRect length = LengthBox(tfm.P2P(m_pOwner->GetMidPt()));
  ShowMarker(dc, length, m_bLengthSelected);
  ShowTip(dc, &m_strLengthName, length, m_strLengthName);
}

CDynamicEntity* GRInfo::Clone(entity* owner) const {
  auto* copy = dynamic_cast<GRInfo*>(GRInfoEnd::Clone(owner));
  if (!copy) return nullptr;
  copy->m_strLengthName = m_strLengthName;
  copy->m_dL.Copy(m_dL);
  copy->m_bLengthSelected = m_bLengthSelected;
  copy->m_bLengthFlag = m_bLengthFlag;
  return copy;
}

void GRInfo::Export(CStdioFile& file, int sizes) const {
  // A point that changes no length has nothing to say in a library file.
  if (IsdLNull()) return;
  WriteLine(file, "DL POINT");
  WriteLine(file, m_strLengthName.str());
  for (int i = 0; i < sizes; ++i)
    WriteLine(file, cformat::Format("%g", i < m_dL.GetSize() ? m_dL[i] : 0.0));
}

void GRInfo::Import(CStdioFile& file, int sizes) {
  m_strLengthName = ReadLine(file);
  m_dL.SetSize(sizes < 0 ? 0 : sizes);
  for (int i = 0; i < m_dL.GetSize(); ++i) {
    const CString line = ReadLine(file);
    const char* p = line.c_str();
    double v = 0.0;
    ScanDouble(p, v);
    m_dL[i] = v;
  }
}

// ---- GRPattern ----

GRPattern::GRPattern() : m_strName("New Pattern") {}

GRPattern::GRPattern(const GRPattern& other) : CObject(), m_strName(other.m_strName) {
  CopyPoints(other);
}

GRPattern& GRPattern::operator=(const GRPattern& other) {
  // Without this test, self-assignment would destroy the points it is about to clone.
  if (this == &other) return *this;
  m_strName = other.m_strName;
  m_Points.DestroyAll();
  CopyPoints(other);
  return *this;
}

GRPattern::~GRPattern() = default;  // the point list deletes its points

void GRPattern::CopyPoints(const GRPattern& other) {
  // Clone is virtual, so adjustment points keep their length data. The list must hold no null
  // entries here.
  for (POSITION pos = other.m_Points.GetHeadPosition(); pos;)
    if (CDynamicEntity* copy = other.m_Points.GetNextElement(pos)->Clone(nullptr)) m_Points.AddTail(copy);
}

void GRPattern::LoadFromPattern(const EPattern& pattern) {
  m_Points.DestroyAll();
  m_strName = pattern.GetGradeName2().IsEmpty() ? pattern.GetName() : pattern.GetGradeName2();
  const CEntityList& elements = pattern.GetEntList();
  for (POSITION pos = elements.GetHeadPosition(); pos;) {
    const entity* e = elements.GetNextEntity(pos);
    if (!e) continue;
    const CDynamicEntityList& attached = e->GetDynEntList();
    for (POSITION at = attached.GetHeadPosition(); at;) {
      CDynamicEntity* d = attached.GetNextElement(at);
      // The test also accepts GRInfo, which derives from GRInfoEnd; attached elements of other
      // kinds are left out.
      if (!d || !d->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) continue;
      if (CDynamicEntity* copy = d->Clone(nullptr)) m_Points.AddTail(copy);
    }
  }
}

void GRPattern::FillTree(GRTreeCtrl* tree, GRTreeCtrl::Item parent) const {
  // Leaving early matters because the points below are inserted under the item this tree returns.
  if (!tree) return;
  GRTreeCtrl::Item item = tree->InsertItem(m_strName, parent, const_cast<GRPattern*>(this));
  for (POSITION pos = m_Points.GetHeadPosition(); pos;) {
    CDynamicEntity* d = m_Points.GetNextElement(pos);
    if (auto* point = dynamic_cast<GRInfoEnd*>(d)) point->FillTree(tree, item);
  }
}

void GRPattern::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_Points.Serialize(ar);
    ar << m_strName;
    return;
  }
  m_Points.DestroyAll();
  m_Points.Serialize(ar);
  m_strName = ar.ReadString();
}

void GRPattern::Export(CStdioFile& file, int sizes) const {
  // The count must equal the number of blocks written, because Import reads that many. An
  // adjustment point without length changes writes none: two grade points and one such point give
  // a count of 2.
  int blocks = 0;
  for (POSITION pos = m_Points.GetHeadPosition(); pos;) {
    CDynamicEntity* d = m_Points.GetNextElement(pos);
    auto* adjust = dynamic_cast<GRInfo*>(d);
    if (adjust ? !adjust->IsdLNull() : dynamic_cast<GRInfoEnd*>(d) != nullptr) ++blocks;
  }
  WriteLine(file, m_strName.str());
  WriteLine(file, cformat::Format("GRINFO COUNT %d", blocks));
  for (POSITION pos = m_Points.GetHeadPosition(); pos;)
    if (auto* point = dynamic_cast<GRInfoEnd*>(m_Points.GetNextElement(pos))) point->Export(file, sizes);
}

void GRPattern::Import(CStdioFile& file, int sizes) {
  m_Points.DestroyAll();
  m_strName = ReadLine(file);
  int blocks = 0;
  grl::ScanCount(ReadLine(file), "GRINFO COUNT", blocks);
  for (int i = 0; i < blocks; ++i) {
    // A count larger than the file would otherwise make empty points without end.
    bool more = false;
    const CString kind = ReadLine(file, &more);
    if (!more) break;
    // Every other kind line is read as an adjustment point. Import is not virtual, so the
    // pointer's declared type selects the right reader.
    if (kind == "DXY POINT") {
      auto* point = new GRInfoEnd;
      m_Points.AddTail(point);
      point->Import(file, sizes);
    } else {
      auto* point = new GRInfo;
      // The list takes the point before it is filled, so a read that throws leaves it owned and
      // not leaked.
      m_Points.AddTail(point);
      point->Import(file, sizes);
    }
  }
}
