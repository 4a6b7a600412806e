/*
 * Decodes a nest stream in one forward pass and builds the project's objects as the records go by.
 * ReadProjectFrom resets the reader's state, then takes header, patterns, groups and materials in
 * file order, which matters because groups and placed copies name patterns by index. List records
 * carry a word or dword that is nonzero while another record follows. The helpers report trouble
 * by throwing, and ReadProjectFrom turns the exception into message_; a nonempty message_ is what
 * makes it empty the project before handing it over.
 */
#include "exchange/nestfile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/group.h"
#include "exchange/dxfstrings.h"
#include "exchange/readerstrings.h"
#include "exchange/readerutil.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// Sizes in bytes of the fixed parts of the records. They must agree with what the readers below
// consume: the header is a dword, five words and two floats, 4 + 10 + 8 = 22.
constexpr std::uint64_t kHeaderBytes = 22;
constexpr std::uint64_t kPatternBytes = 152;
constexpr std::uint64_t kPointBytes = 16;
constexpr std::uint64_t kCopyBytes = 100;

// A failure that ends the read: the message's string id.
struct NestFailure {
  UINT id;
};

WORD Word(CArchive& ar) {
  WORD v;
  ar >> v;
  return v;
}

std::uint32_t Dword(CArchive& ar) {
  std::uint32_t v;
  ar >> v;
  return v;
}

double Real(CArchive& ar) {
  double v;
  ar >> v;
  return exchange::FiniteReal(v);
}

// x and y are read in separate statements because C++ leaves the order of evaluating constructor
// arguments open; two reads in one call could swap the coordinates.
point2d Point(CArchive& ar) {
  const double x = Real(ar);
  const double y = Real(ar);
  return point2d(x, y);
}

// Works in steps of at most 64 bytes: 50 takes one read, 100 would take 64 and then 36. Zero reads
// nothing.
void Skip(CArchive& ar, UINT n) {
  BYTE scratch[64];
  while (n > 0) {
    const UINT step = n < sizeof scratch ? n : static_cast<UINT>(sizeof scratch);
    ar.Read(scratch, step);
    n -= step;
  }
}

// A text of n bytes, ending at its first zero byte.
CString Text(CArchive& ar, UINT n) {
  std::string bytes(n, '\0');
  if (n) ar.Read(bytes.data(), n);
  // c_str() supplies a terminator after the n bytes, so a field filled to its end without a zero
  // byte keeps its full length.
  bytes.resize(std::strlen(bytes.c_str()));
  return CString(std::move(bytes));
}

// An arc that a saved project would not open with is refused here, by the same check.
EArc* Checked(std::unique_ptr<EArc> arc) {
  // The unique_ptr still owns the arc when this throws, so a refused arc is freed; ownership
  // passes to the caller after the check.
  if (arc->Refusal()) throw NestFailure{IDS_NST_ARC_RANGE};
  return arc.release();
}

}  // namespace

CNestFile::CNestFile() : project_(std::make_unique<CProject>()) {}

CNestFile::~CNestFile() = default;

void CNestFile::Fail(UINT id, const char* caption) {
  message_.Format("%s\n%s", path_.c_str(), ReaderText(id).c_str());
  caption_ = caption ? caption : "";
}

CProject* CNestFile::ReadProject(const char* path) {
  CFile file;
  int err = 0;
  if (!file.Open(path ? path : "", CFile::modeRead, &err)) {
    path_ = path ? path : "";
    // When the open reports no number, ENOENT stands in, so the message has a text and Failed()
    // holds for a file that did not open.
    message_ = std::strerror(err ? err : ENOENT);
    caption_ = ReaderText(IDS_NST_OPEN_ERROR);
    return project_ ? project_.release() : new CProject;
  }
  return ReadProjectFrom(file, path);
}

CProject* CNestFile::ReadProjectFrom(CFile& in, const char* path) {
  path_ = path ? path : "";
  message_.Empty();
  caption_.Empty();
  groups_.clear();
  materialGroups_.clear();
  groupCopies_ = 0;
  // The previous read gave its project away, so a reader used again needs a fresh one here.
  if (!project_) project_ = std::make_unique<CProject>();
  CArchive ar(&in, CArchive::load);
  try {
    ReadHeader(ar);
    // A header that announces no patterns gives an empty project without an error, whatever its
    // kind or version, because Accepted is then not called. A refusal by Accepted throws nothing;
    // the message it sets is picked up by Failed() below.
    if (patternsFollow_ != 0 && Accepted()) {
      ReadPatterns(ar);
      if (!project_->m_Patterns.IsEmpty()) {
        ReadGroups(ar, groups_);
        ReadMaterials(ar);
      }
    }
  } catch (const NestFailure& f) {
    Fail(f.id);
  } catch (const CArchiveException&) {
    Fail(IDS_UNEXPECTED_EOF);
  } catch (const CFileException&) {
    Fail(IDS_FILE_ERROR);
  } catch (const std::bad_alloc&) {
    Fail(IDS_FILE_ERROR);
  }
  if (Failed()) {
    // The groups go before DestroyAll, since their copies point at the project's patterns.
    groups_.clear();
    materialGroups_.clear();
    project_->DestroyAll();
  }
  project_->SetCurMaterialIndex(curMaterial_);
  return project_.release();
}

void CNestFile::ReadHeader(CArchive& ar) {
  if (ar.BytesLeft() < kHeaderBytes) throw NestFailure{IDS_UNEXPECTED_EOF};
  kind_ = Dword(ar);
  Word(ar);
  patternsFollow_ = Word(ar);
  Word(ar);
  curMaterial_ = Word(ar);
  Word(ar);
  float unused;
  ar >> unused >> version_;
}

// The kind is tested before the version, so an old kind is named as such whatever its version. The
// message is the bare reason, without the path that Fail puts before it.
bool CNestFile::Accepted() {
  UINT refusal = 0;
  if (kind_ == kOldKindA || kind_ == kOldKindB)
    refusal = IDS_NST_OLD_TYPE;
  else if (static_cast<double>(version_) < 2.6)
    refusal = IDS_NST_PRE_26;
  else if (static_cast<double>(version_) < 3.0)
    refusal = IDS_NST_26_TO_30;
  if (refusal == 0) return true;
  message_ = ReaderText(refusal);
  return false;
}

// Patterns

void CNestFile::ReadPatterns(CArchive& ar) {
  // The header's word announces the first pattern; from then on ReadPattern overwrites another
  // with the dword of the record it has just read.
  std::uint32_t another = patternsFollow_;
  while (another != 0) {
    std::unique_ptr<EPattern> pattern(ReadPattern(ar, another));
    project_->m_Patterns.AddTail(pattern.release());
  }
}

EPattern* CNestFile::ReadPattern(CArchive& ar, std::uint32_t& another) {
  // The reads up to the grid count take 104 bytes, which leaves 48 of the 152 for the grid points.
  // A change to any read or skip here shifts everything after it.
  if (ar.BytesLeft() < kPatternBytes) throw NestFailure{IDS_UNEXPECTED_EOF};
  auto pattern = std::make_unique<EPattern>();
  const WORD flags = Word(ar);
  const WORD quota = Word(ar);
  Real(ar);  // area and radius follow from the perimeter read below
  Real(ar);
  const WORD perimCount = Word(ar);
  Word(ar);  // copies placed: counted as the copies are placed on their tables
  const point2d position = Point(ar);
  const double rotation = Real(ar);
  Skip(ar, 16);
  const CString name = Text(ar, 20);
  another = Dword(ar);
  Skip(ar, 12);
  const WORD group = Word(ar);
  gridpts& grid = pattern->GetGrid();
  grid.count = Word(ar);
  for (point2d& p : grid.pts) p = Point(ar);

  pattern->SetSelected((flags & 1) != 0);
  // Bit 2 marks a pattern that keeps its own perimeter; closed is its opposite, so flags of 5 give
  // a selected pattern that is not closed.
  const bool ownPerimeter = (flags & 4) != 0;
  pattern->SetClosed(!ownPerimeter);
  pattern->SetFlag3(!ownPerimeter);
  pattern->SetCopiesRequired(quota);
  pattern->SetPosition(position);
  angle a;
  a.SetDegrees(rotation);
  pattern->SetRotation(a);
  pattern->SetName(name);
  pattern->SetGroup(group);

  // The count comes from the file, so it goes through CheckCount before any point is added.
  ar.CheckCount(perimCount, kPointBytes);
  CPoly& perim = pattern->GetPerim();
  perim.SetSize(0);
  for (WORD i = 0; i < perimCount; ++i) perim.Add(Point(ar));
  pattern->SetSeamsClosed(true);

  ReadElements(ar, *pattern);
  if (ownPerimeter) pattern->ClearRndTrp(pattern->GetEntList().GetHeadPosition());
  // Called here with its result dropped, because the perimeter and elements must be in place
  // before area and radius are worked out.
  pattern->GetArea();
  pattern->SetRadius();
  return pattern.release();
}

void CNestFile::ReadElements(CArchive& ar, EPattern& pattern) {
  std::uint32_t more = 0;
  do {
    const WORD type = Word(ar);
    // For a type of 8 or more just the type word is consumed. The continue goes to the loop's
    // test, which still sees the previous record's more: as the first type it ends the list, later
    // on the next word is taken as a type.
    if (type >= 8) continue;
    more = Dword(ar);
    const WORD flags = Word(ar);
    std::unique_ptr<entity> e(ReadElement(ar, type));
    // A record that yields no element still had its more read, so the list goes on after it.
    if (!e) continue;
    // Flags of 0x0130, for example, give round trip set (bit 4), plot type 1 (bits 5 and 6),
    // alignment 2 (bits 7 and 8) and not selected (bit 9).
    e->SetRoundTrip((flags & 0x10) != 0);
    e->SetPlotType((flags >> 5) & 3, false);
    e->SetAlign((flags >> 7) & 3);
    e->SetSelected((flags & 0x200) != 0);
    if ((type == 5 || type == 6) && (flags & 0x8000) != 0) e->SetClosed(true);
    pattern.GetEntList().AddTail(e.release());
  } while (more != 0);
}

// Reads what follows the type, more and flags for one element, and must consume exactly that
// type's bytes even where values are dropped, or the next record starts in the wrong place. The
// caller owns the result; null means there is nothing to add.
entity* CNestFile::ReadElement(CArchive& ar, unsigned type) {
  switch (type) {
    case 0: {
      const point2d centre = Point(ar);
      const double radius = Real(ar);
      const double start = Real(ar);
      Skip(ar, 16);
      const double end = Real(ar);
      Skip(ar, 16);
      auto e = std::make_unique<EArc>(centre, radius);
      // The same constructor makes the full circle of type 2, so the arc is opened before its
      // angles are set and closed again if IsClose holds for them.
      e->SetClosed(false);
      e->SetCCWAngles(start * DEG_TO_RAD, end * DEG_TO_RAD, 0);
      if (e->IsClose()) e->SetClosed(true);
      return Checked(std::move(e));
    }
    case 1:
      return nullptr;
    case 2: {
      const point2d centre = Point(ar);
      return Checked(std::make_unique<EArc>(centre, Real(ar)));
    }
    case 3: {
      const point2d a = Point(ar);
      const point2d b = Point(ar);
      return new ELine(a, b);
    }
    case 4: {
      char chars[2];
      ar.Read(chars, 2);
      const double x = Real(ar);
      const double y = Real(ar);
      const double size = Real(ar);
      const double degrees = Real(ar);
      Skip(ar, 16);
      auto* e = new EPoint(x, y);
      e->SetName(CString(chars, 2));
      e->SetSize(size);
      e->SetDegrees(degrees);
      return e;
    }
    case 5:
    case 6: {
      const WORD m = Word(ar);
      Skip(ar, 4);
      ar.CheckCount(m, kPointBytes);
      CPoly pts;
      for (WORD i = 0; i < m; ++i) pts.Add(Point(ar));
      auto* e = new EPoly(pts);
      if (type == 6) e->SetCurve(true);
      return e;
    }
    case 7: {
      const WORD k = Word(ar);
      Skip(ar, 2);
      const point2d at = Point(ar);
      const double height = Real(ar);
      Skip(ar, 8);
      const double first = Real(ar) * DEG_TO_RAD;
      Skip(ar, 16);
      const double second = Real(ar) * DEG_TO_RAD;
      Skip(ar, 16);
      ar.CheckCount(k, 1);
      const CString text = Text(ar, k);
      // The text's bytes are consumed by now, so an empty text can be dropped without disturbing
      // the records after it.
      if (text.IsEmpty()) return nullptr;
      // The file keeps the point halfway up the text; the element stands on its
      // baseline.
      point2d down(0.0, height / 2.0);
      // Turning the half height by the text's angle plus half a turn makes it point below the
      // text. With height 10, angle 0 and the point at (0, 20), (0, 5) becomes (0, -5) and the
      // text stands at (0, 15).
      const angle turn(first + GEOM_PI);
      down.Rotate(turn.cosine, turn.sine);
      auto* e = new EText(at + down, text, height, first, second);
      e->SetHeight(height);
      e->CalcWidth();
      return e;
    }
    default:
      return nullptr;
  }
}

// Groups: each record names patterns by their index, and a copy of each is made into
// the group, its pattern counting it; an index that names no pattern is passed over.
void CNestFile::ReadGroups(CArchive& ar, Groups& into) {
  const PatternList::Indexed byIndex(project_->m_Patterns);
  std::uint32_t more = 0;
  do {
    more = Dword(ar);
    const WORD id = Word(ar);
    // A zero id has no index list behind it; the loop goes on by the more just read.
    if (id == 0) continue;
    auto group = std::make_unique<CGroup>();
    // The indexes run up to the end mark 0xFFFF, which can therefore not name a pattern.
    for (WORD index = Word(ar); index != 0xFFFF; index = Word(ar)) {
      EPattern* pattern = project_->m_Patterns.PartPtr(index);
      if (!pattern) continue;
      // The count runs over the project's list and all the materials' lists together. It is
      // limited because two bytes in the file make a whole Copy in memory.
      if (++groupCopies_ > kMaxGroupCopies) throw NestFailure{IDS_NST_TOO_MANY_GROUP_COPIES};
      group->m_List.AddTail(new Copy(point2d(), angle(), pattern, false));
    }
    // A later record with the same id replaces the earlier group and frees it.
    into[id] = std::move(group);
  } while (more != 0);
}

// Materials

void CNestFile::ReadMaterials(CArchive& ar) {
  WORD more = 0;
  do {
    more = Word(ar);
    const WORD copiesFollow = Word(ar);
    auto material = std::make_unique<Material>();
    Skip(ar, 8);  // the short text, which materials here do not keep
    material->m_Name = Text(ar, 16);
    material->m_PlotSpeed = Real(ar);
    material->m_CutSpeed = Real(ar);
    material->m_Width = Real(ar);
    const WORD colour = Word(ar);
    material->m_CurTable = Word(ar);
    material->m_Pattern = Word(ar);
    material->m_StripeColor = Word(ar);
    material->m_PatOffset = Point(ar);
    material->m_PatRepeat = Point(ar);
    Skip(ar, 6);
    material->SetColor(colour, true);
    materialGroups_.emplace_back();
    ReadGroups(ar, materialGroups_.back());
    // The plain pointer is kept because release gives the material to the project. It joins the
    // project before its copies are read, so a failure among them leaves it to DestroyAll.
    Material* m = material.get();
    project_->m_Materials.AddTail(material.release());
    if (copiesFollow != 0) ReadCopies(ar, *m);
  } while (more != 0);
}

void CNestFile::ReadCopies(CArchive& ar, Material& material) {
  WORD more = 0;
  do {
    if (ar.BytesLeft() < kCopyBytes) throw NestFailure{IDS_UNEXPECTED_EOF};
    more = Word(ar);
    Word(ar);
    const WORD flags = Word(ar);
    angle rotation;
    rotation.SetDegrees(Real(ar));
    Skip(ar, 16);
    const point2d position = Point(ar);
    const WORD group = Word(ar);
    Skip(ar, 50);
    const WORD index = Word(ar);

    // Bits 2 to 11 hold the table, counted from 1. Flags of 13 mean table 3 with a horizontal
    // flip: 13 >> 2 is 3 and bit 0 is set.
    const int table = (flags >> 2) & 0x3FF;
    EPattern* pattern = project_->m_Patterns.PartPtr(index);
    // A copy on no table or of an unknown pattern is passed over before the limit is tested, so it
    // cannot make the file fail.
    if (table == 0 || !pattern) continue;
    if (table > kMaxTables) throw NestFailure{IDS_NST_TOO_MANY_TABLES};
    // Tables are added up to the number named, so a first copy on table 3 also makes tables 1 and
    // 2, empty for now. Each is held by the unique_ptr until Add has returned.
    while (material.m_Tables.GetSize() < table) {
      auto t = std::make_unique<CTable>();
      material.m_Tables.Add(t.get());
      t.release();
    }
    auto* copy = new Copy(position, rotation, pattern, false);
    copy->SetHFlip((flags & 1) != 0);
    copy->SetVFlip((flags & 2) != 0);
    copy->SetGroup(group);
    // The copy gets the address of the material's colour, so the material has to outlive its
    // copies.
    copy->SetColor(&material.m_Color);
    material.m_Tables[table - 1]->AddCopy(copy);
    copy->UpdateData();
  } while (more != 0);
  // Sorting waits until the last record, since copies for one table may be scattered through the
  // list.
  for (int i = 0; i < material.m_Tables.GetSize(); ++i) material.m_Tables[i]->SortCopies(3);
}
