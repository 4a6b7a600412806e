/*
 * Holds the fabric materials, draws them, and reads and writes them singly, in lists and in named
 * groups. A material owns its tables, and the copies on those tables point back to their table and
 * to the material's colour, so copying or loading tables ends in LinkCopies. The coloured pens and
 * brushes are not saved but rebuilt from the stored colours, mainly by SetColor. Loading goes down
 * from group list to group, material list and material, and the library flag passed along must be
 * the one used for writing. The lists hold plain pointers, which DestroyAll and the group's
 * destructor free.
 */
#include "model/material.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "geometry/colordc.h"
#include "geometry/line.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(Material, CObject, 0)
IMPLEMENT_DYNCREATE(MaterialList, CObList)
IMPLEMENT_DYNCREATE(MaterialCollection, CObject)

namespace {

// The position is the index that SetColor and the text import use, so reordering the entries
// recolours later imports. Saved materials keep the RGB value instead.
constexpr COLORREF kPalette[Material::NUM_PALETTE] = {
    RGB(255, 255, 255), RGB(160, 0, 0),     RGB(150, 150, 0),   RGB(0, 160, 0),
    RGB(0, 127, 127),   RGB(0, 0, 150),     RGB(127, 0, 127),   RGB(127, 127, 85),
    RGB(100, 0, 150),   RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(225, 0, 225),   RGB(170, 170, 127),
    RGB(225, 0, 85),    RGB(0, 255, 85),    RGB(170, 170, 255), RGB(170, 170, 170),
    RGB(85, 85, 85),
};

constexpr COLORREF kEdgeColor = RGB(0, 0, 255);
// The hatch of a diagonal-cross brush repeats every 8 device units.
constexpr int kHatchStep = 8;
// Stripes from a file with a repeat far below a device unit would take hours to draw
// and show nothing more than this many.
constexpr int kMaxStripes = 100000;

// The smallest material record: an empty name, the numbers and the no-tables marker.
constexpr std::uint64_t kMinMaterialRecord = 1 + 4 * 8 + 4 + 4 + 4 + 4 + 4 + 4 * 8 + 8;
// An empty name and a material count.
constexpr std::uint64_t kMinCollectionRecord = 1 + 4;

// Rounds down to a multiple of step for negative values too, where the C++ remainder is not
// positive: 13 gives 8, and -13 has the remainder -5 and gives -13 + 5 - 8 = -16.
int FloorTo(int v, int step) {
  int r = v % step;
  return r < 0 ? v - r - step : v - r;
}

int ReadSignedCount(CArchive& ar, std::uint64_t minBytesEach) {
  int n = 0;
  ar >> n;
  // The sign is tested before the cast below, which would turn -1 into the largest 64-bit count.
  if (n < 0) ar.ThrowArchive(CArchiveException::badFormat, "negative count");
  ar.CheckCount(static_cast<std::uint64_t>(n), minBytesEach);
  return n;
}

// Both diagonals of an 8-unit cross hatch over the rectangle (right and bottom
// exclusive), lined up with the logical origin as the brush origin is.
void HatchRect(CDC& dc, const CRect& r) {
  // For a rectangle 20 wide and 10 high at the origin, the first loop starts at FloorTo(-9, 8) =
  // -16 and runs up to 19. Taking only multiples of 8 keeps the hatch in place when the rectangle
  // changes.
  const int lastX = r.right - 1;
  const int lastY = r.bottom - 1;
  // y = x - c
  for (int c = FloorTo(r.left - lastY, kHatchStep); c <= lastX - r.top; c += kHatchStep) {
    int x0 = std::max(r.left, r.top + c);
    int x1 = std::min(lastX, lastY + c);
    // Rounding the first c down can give a diagonal that misses the rectangle: in that example c =
    // -16 gives x from 0 to -7 and is skipped, while c = -8 gives x from 0 to 1.
    if (x0 > x1) continue;
    dc.MoveTo(x0, x0 - c);
    // LineTo leaves out its end point, so the end is set one unit further along the diagonal to
    // have x1 drawn as well.
    dc.LineTo(x1 + 1, x1 + 1 - c);
  }
  // y = c - x
  for (int c = FloorTo(r.left + r.top, kHatchStep); c <= lastX + lastY; c += kHatchStep) {
    int x0 = std::max(r.left, c - lastY);
    int x1 = std::min(lastX, c - r.top);
    if (x0 > x1) continue;
    dc.MoveTo(x0, c - x0);
    dc.LineTo(x1 + 1, c - x1 - 1);
  }
}

}  // namespace

// Material

COLORREF Material::PaletteColor(UINT index) {
  // The index is unsigned, so a negative number cast to it lies far above the range and gives
  // black too. The last valid index is 20.
  return index < static_cast<UINT>(NUM_PALETTE) ? kPalette[index] : RGB(0, 0, 0);
}

// Starts with one table, so GetCurTable has something to answer. SetColor comes last because it
// builds the stripe pen from m_StripeColor.
Material::Material() {
  m_StripeColor = m_Color;
  m_Tables.Add(new CTable());
  m_EdgePen.CreatePen(PS_SOLID, 1, kEdgeColor);
  SetColor(m_Color, false);
}

Material::Material(const Material& src) : CObject() {
  // The assignment below does not carry over the edge pen, so it is made here.
  m_EdgePen.CreatePen(PS_SOLID, 1, kEdgeColor);
  *this = src;
}

Material& Material::operator=(const Material& src) {
  if (this == &src) return *this;
  m_Default = src.m_Default;
  m_Name = src.m_Name;
  m_Color = src.m_Color;
  MakeHatchBrush();
  m_PlotSpeed = src.m_PlotSpeed;
  m_CutSpeed = src.m_CutSpeed;
  m_Width = src.m_Width;
  m_ReservedA = src.m_ReservedA;
  m_ReservedB = src.m_ReservedB;
  m_CurTable = src.m_CurTable;
  m_Pattern = src.m_Pattern;
  m_StripeColor = src.m_StripeColor;
  m_PatOffset = src.m_PatOffset;
  m_PatRepeat = src.m_PatRepeat;
  // Tables already here would be lost: they go first.
  Destroy();
  for (int i = 0; i < src.m_Tables.GetSize(); ++i) {
    // The unique_ptr keeps the new table until the array has its pointer, so the table is freed if
    // Add throws.
    std::unique_ptr<CTable> table(new CTable(src.m_Tables[i]));
    m_Tables.Add(table.get());
    table.release();
  }
  // The copied copies must not point at the source's tables or colour.
  LinkCopies();
  return *this;
}

Material::~Material() { Destroy(); }

void Material::Destroy() { m_Tables.DestroyAll(); }

CTable* Material::GetCurTable() const {
  const int n = m_Tables.GetSize();
  if (n == 0) return nullptr;
  // With three tables, index 2 gives m_Tables[1], while 0 or 7 falls through to m_Tables[2]. The
  // stored index is left as it is.
  if (m_CurTable >= 1 && m_CurTable <= n) return m_Tables[m_CurTable - 1];
  return m_Tables[n - 1];
}

void Material::MakeHatchBrush() {
  m_pHatchBrush = std::make_unique<CBrush>(m_Color);
}

void Material::SetColor(UINT value, bool isIndex) {
  // The outline pen doubles as the record of the colour last built. A change of the stripe colour
  // alone goes unnoticed here, so a forced rebuild has to drop the outline pen first.
  if (m_pOutlinePen && m_pOutlinePen->GetInfo().color == value) return;
  m_pHatchBrush.reset();
  m_pOutlinePen.reset();
  m_pStripePen.reset();
  m_Color = isIndex ? PaletteColor(value) : value;
  MakeHatchBrush();
  m_pOutlinePen = std::make_unique<CPen>(PS_SOLID, 1, m_Color);
  m_SolidBrush = BrushInfo{BS_SOLID, m_Color};
  m_pStripePen = std::make_unique<CPen>(PS_SOLID, 1, m_StripeColor);
}

int Material::CountPatternCopies(EPattern* pattern) const {
  if (!pattern) return 0;
  int n = 0;
  for (int i = 0; i < m_Tables.GetSize(); ++i) n += m_Tables[i]->CountCopies(pattern, 0);
  return n;
}

// Counts the copies of all patterns on the current table, whereas CountPatternCopies goes through
// every table for one pattern.
int Material::CountTableCopies(EPattern* /*unused*/) const {
  CTable* table = GetCurTable();
  return table ? table->GetCopyList().GetCount() : 0;
}

int Material::HasCopies() const {
  for (int i = 0; i < m_Tables.GetSize(); ++i)
    if (!m_Tables[i]->GetCopyList().IsEmpty()) return 1;
  return 0;
}

void Material::DeletePatternCopy(EPattern* pattern) {
  for (int i = 0; i < m_Tables.GetSize(); ++i) m_Tables[i]->DeletePatternCopy(pattern);
}

void Material::RemovePatternCopy(EPattern* pattern) {
  for (int i = 0; i < m_Tables.GetSize(); ++i) m_Tables[i]->RemovePatternCopy(pattern);
}

void Material::SortCopies(int order) {
  if (CTable* table = GetCurTable()) table->SortCopies(order);
}

// The copies get the address of m_Color, not its value, so the material must outlive them and stay
// where it is.
void Material::LinkCopies() {
  for (int i = 0; i < m_Tables.GetSize(); ++i) {
    CTable* table = m_Tables[i];
    const CCopyList& copies = table->GetCopyList();
    for (POSITION pos = copies.GetHeadPosition(); pos;) {
      Copy* copy = copies.GetNextCopy(pos);
      copy->SetTable(table);
      copy->SetColor(&m_Color);
    }
  }
}

void Material::Serialize(CArchive& ar, PatternList* patterns, bool library) {
  if (ar.IsStoring()) {
    // The marker is 1 when no tables follow. On loading, the marker in the archive decides whether
    // tables are read, not the patterns argument.
    const int noTables = patterns ? 0 : 1;
    ar << m_Name << m_PlotSpeed << m_CutSpeed << m_Width << m_ReservedA;
    ar << static_cast<DWORD>(m_Color) << m_CurTable << noTables;
    if (noTables == 0) m_Tables.Serialize(ar, patterns);
    // Nothing in the record tells whether this flag is present, so reading with a different
    // library value would misplace the fields after it.
    if (library) ar << m_Default;
    ar << m_Pattern << static_cast<DWORD>(m_StripeColor);
    ar << m_PatOffset.x << m_PatOffset.y << m_PatRepeat.x << m_PatRepeat.y << m_ReservedB;
    return;
  }
  DWORD color = 0;
  int noTables = 1;
  ar >> m_Name >> m_PlotSpeed >> m_CutSpeed >> m_Width >> m_ReservedA;
  ar >> color >> m_CurTable >> noTables;
  m_Color = color;
  if (noTables == 0) {
    m_Tables.Serialize(ar, patterns);
    LinkCopies();
  }
  if (library) ar >> m_Default;
  DWORD stripe = 0;
  ar >> m_Pattern >> stripe;
  m_StripeColor = stripe;
  ar >> m_PatOffset.x >> m_PatOffset.y >> m_PatRepeat.x >> m_PatRepeat.y >> m_ReservedB;
  // The display objects follow both colours read.
  m_pOutlinePen.reset();
  // Had the pen been kept, an equal main colour would make SetColor return early and leave the old
  // stripe pen.
  SetColor(m_Color, false);
}

void Material::Show(ColorDC& dc, CRect& rect, double workingLength, point2d tableSize) {
  // A copied material has no pens until its first SetColor.
  if (!m_pOutlinePen) SetColor(m_Color, false);
  const double length = CTable::TableLength;
  if (m_Pattern != SOLID) dc.SelectObject(m_pStripePen.get());
  if (m_Pattern == VSTRIPE || m_Pattern == PLAID) {
    for (int i = 0; i < kMaxStripes; ++i) {
      // Computed from i rather than added up, so rounding errors do not grow. With offset 3,
      // repeat 5 and a length of 20 the stripes fall at 3, 8, 13 and 18, and 23 ends the loop.
      const double x = m_PatOffset.x + i * m_PatRepeat.x;
      // The negated comparison also ends the loop when x is not a number.
      if (!(std::trunc(x) < length)) break;
      dc.Line(line(point2d(x, 0.0), point2d(x, -m_Width)));
      if (!(m_PatRepeat.x > 0.0)) break;  // the same line again, for ever
    }
  }
  if (m_Pattern == HSTRIPE || m_Pattern == PLAID) {
    for (int i = 0; i < kMaxStripes; ++i) {
      // y counts up from the lower edge, which lies at -m_Width: at width 60 with the default
      // offset and repeat, the lines run from 3 - 60 = -57 to 58 - 60 = -2.
      const double y = m_PatOffset.y + i * m_PatRepeat.y;
      if (!(std::trunc(y) < m_Width)) break;
      dc.Line(line(point2d(0.0, y - m_Width), point2d(length, y - m_Width)));
      if (!(m_PatRepeat.y > 0.0)) break;
    }
  }

  const tfm2d& tfm = *dc.GetTfm();
  rect.left = tfm.P2P(point2d(workingLength, 0.0)).x;
  const CPoint corner = tfm.P2P(point2d(tableSize.x, -m_Width));
  const CPoint origin = dc.GetOrigin();
  // The right side is the farther of the given one, less the origin, and the table's end: 800 with
  // origin 20 and a table end at 700 gives 780. rect.top stays as the caller set it.
  rect.right = std::max(rect.right - origin.x, corner.x);
  rect.bottom = std::min(rect.bottom, corner.y);

  // m_Color is a public field and may have been set directly; this rebuilds the display objects
  // only if the outline pen has another colour.
  SetColor(m_Color, false);
  ShowEndOfTable(dc, rect, false);
}

void Material::ShowEndOfTable(ColorDC& dc, CRect& rect, bool /*unused*/) {
  CDC* cdc = dc.GetDC();
  if (!cdc) return;
  // The platform has no hatched brushes: the hatch is drawn as its lines, in the
  // brush's colour.
  if (rect.left < rect.right && rect.top < rect.bottom && m_pHatchBrush) {
    CPen hatchPen(PS_SOLID, 1, m_pHatchBrush->GetInfo().color);
    dc.SelectObject(&hatchPen);
    HatchRect(*cdc, rect);
  }
  // The lines follow the hatch so that it does not cover them.
  dc.SelectObject(m_pOutlinePen.get());
  dc.Line(CPoint(rect.left, rect.top), CPoint(rect.left, rect.bottom));
  dc.SelectObject(&m_EdgePen);
  dc.Line(CPoint(0, -1), CPoint(rect.right, -1));
  dc.Line(CPoint(0, rect.bottom + 1), CPoint(rect.right, rect.bottom + 1));
}

// MaterialList

void MaterialList::AddMaterial(Material* material) {
  if (!material) return;
  // Must come before appending, or the material would clash with its own name.
  GetUniqueName(material->m_Name);
  AddTail(material);
}

void MaterialList::GetUniqueName(CString& name) const {
  const CString given = name;
  CString candidate = given;
  int counter = 0;
  for (POSITION pos = GetHeadPosition(); pos;) {
    if (GetNext(pos)->m_Name == candidate) {
      ++counter;
      candidate.Format("%s(%d)", given.c_str(), counter);
      // The new candidate may equal a name already passed, so the search starts again. With
      // "Felt(1)" ahead of "Felt" in the list, a given "Felt" becomes "Felt(1)", clashes again and
      // ends as "Felt(2)".
      pos = GetHeadPosition();
    }
  }
  name = candidate;
}

void MaterialList::DestroyAll() {
  for (POSITION pos = GetHeadPosition(); pos;) {
    Material* material = GetNext(pos);
    material->Destroy();
    delete material;
  }
  RemoveAll();
}

void MaterialList::GetSelectedCopies(POSITION pos, CObList* list) const {
  if (IsEmpty()) return;
  Material* material = pos ? GetAt(pos) : GetHead();
  if (CTable* table = material->GetCurTable()) table->GetSelectedCopies(list);
}

void MaterialList::Serialize(CArchive& ar, bool library) {
  if (ar.IsStoring()) {
    ar << GetCount();
    for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->Serialize(ar, nullptr, library);
    return;
  }
  // The minimum is 93 bytes and leaves out the library flag, so it holds with and without it. If a
  // record throws, those already appended stay in the list for the caller to free.
  const int n = ReadSignedCount(ar, kMinMaterialRecord);
  for (int i = 0; i < n; ++i) {
    auto material = std::make_unique<Material>();
    material->Serialize(ar, nullptr, library);
    AddTail(material.release());
  }
}

// MaterialCollection

MaterialCollection::MaterialCollection(const MaterialList* list, bool addDefault) {
  if (list && !list->IsEmpty()) {
    for (POSITION pos = list->GetHeadPosition(); pos;) m_Materials.AddTail(list->GetNext(pos));
    return;
  }
  m_Name = LoadStringRes(IDS_DEFAULT_COLLECTION);
  if (addDefault) {
    auto material = std::make_unique<Material>();
    material->m_Default = 1;
    m_Materials.AddTail(material.release());
  }
}

MaterialCollection::~MaterialCollection() { m_Materials.DestroyAll(); }

void MaterialCollection::Serialize(CArchive& ar, bool library) {
  if (ar.IsStoring())
    ar << m_Name;
  else
    ar >> m_Name;
  m_Materials.Serialize(ar, library);
}

// CMaterialCollectionList

void CMaterialCollectionList::Serialize(CArchive& ar, bool library) {
  if (ar.IsStoring()) {
    ar << GetCount();
    for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->Serialize(ar, library);
    return;
  }
  const int n = ReadSignedCount(ar, kMinCollectionRecord);
  for (int i = 0; i < n; ++i) {
    // No default material is wanted here, as it would be added to those read. The name set by the
    // constructor is overwritten by the one in the archive.
    auto group = std::make_unique<MaterialCollection>(nullptr, false);
    group->Serialize(ar, library);
    AddTail(group.release());
  }
}
