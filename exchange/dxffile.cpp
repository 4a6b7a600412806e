// The group reader, the section grammar and the reader's life cycle.
#include "exchange/dxffile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "entities/insert.h"
#include "exchange/dxfimport.h"
#include "exchange/dxflines.h"
#include "exchange/dxfstrings.h"
#include "exchange/readerutil.h"
#include "exchange/question.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"
#include "platform/settings.h"
#include "platform/strings.h"

IImportDxfDialog* CDxfFile::ImportDialog = nullptr;
IQuestion* CDxfFile::DefaultQuestion = nullptr;

namespace {

constexpr std::size_t kCodeLine = 9;
constexpr std::size_t kValueLine = 255;

int ToInt(long v) { return v > INT_MAX ? INT_MAX : (v < -INT_MAX ? -INT_MAX : static_cast<int>(v)); }

// Leaves out 41, 42, 50 and 51, which carry values such as scale factors and angles that must not
// be converted: in millimetres a radius of 25.4 becomes 1, but an angle of 90 stays 90.
bool IsLengthCode(int c) {
  return (c >= 10 && c <= 40) || (c >= 43 && c <= 49) || (c >= 52 && c <= 59) ||
         (c >= 210 && c <= 239);
}

}  // namespace

CDxfFile::CDxfFile() { units.m_nType = CUnits::INCHES; }

// Frees what GetPatterns did not hand over. curBlock is still set only when reading stopped inside
// a block, as EndBlock clears it before storing or deleting the block.
CDxfFile::~CDxfFile() {
  entityPatterns.DestroyAll();
  blocks.DestroyAll();
  delete curBlock;
  inserts.DestroyAll();
  DestroyAamaLists();
  textList.DestroyAll();
}

void CDxfFile::Fail(UINT id) const {
  throw CFileException(CFileException::genericException, static_cast<int>(id), GetFilePath());
}

void CDxfFile::FailEnd() const {
  throw CFileException(CFileException::endOfFile, static_cast<int>(IDS_UNEXPECTED_EOF),
                       GetFilePath());
}

// Options.

int CDxfFile::DoImportDialog(const char* path) {
  ImportDxfOptions options;
  options.Load(Profile());
  if (path) PrepareImportDxfOptions(options, path);
  if (ImportDialog) {
    if (ImportDialog->DoModal(options) != IImportDxfDialog::OK) return IImportDxfDialog::CANCEL;
    options.Save(Profile());
  }
  LoadImportOptions();
  // Comes after LoadImportOptions, which sets the stored unit: without a dialog nothing was saved,
  // so a unit held only in options would be lost.
  units.m_nType = options.GetUnit();
  return IImportDxfDialog::OK;
}

void CDxfFile::LoadImportOptions() {
  const ISettings& s = Profile();
  units.m_nType = StoredDxfUnit(s);
  explode = s.GetInt(dxfkeys::kUser, dxfkeys::kExplode, 0) != 0;
  // A zero here does not clear aama; a reader already set to it stays so.
  if (s.GetInt(dxfkeys::kAama, dxfkeys::kFormat, 0) != 0) {
    aama = true;
    aamaOptions.Load(s);
  }
}

// Groups.

void CDxfFile::ReadGroup() {
  for (;;) {
    if (!lines_->ReadLine(line_, kCodeLine)) FailEnd();
    ++lineCount;
    code = ToInt(DxfParseLong(line_));
    if (!lines_->ReadLine(line_, kValueLine)) FailEnd();
    ++lineCount;
    const std::size_t cut = line_.find_first_of("\n\r\f");
    text.assign(line_, 0, cut == std::string::npos ? line_.size() : cut);
    if ((code >= 60 && code <= 79) || (code == 8 && aama)) intValue = DxfParseLong(text);
    if ((code >= 10 && code <= 59) || (code >= 210 && code <= 239)) {
      const char* end = nullptr;
      double v = cformat::ToDouble(text.c_str(), &end);
      // Converted before the check, so that the limit applies to inches.
      if (IsLengthCode(code)) v = units.InchesFrom(v);
      // A value that is no number, or one the geometry cannot measure (not a number,
      // infinite, or so large that an area or a length overflows) refuses the file on
      // its line.
      if (end == text.c_str() || !(std::fabs(v) < GEOM_HUGE)) Fail(IDS_DXF_BAD_NUMBER);
      realValue = v;
    }
    // Code 999 is a comment in DXF; looping here hides it from the callers.
    if (code != 999) return;
  }
}

// Compares whole lines instead of groups, so the values passed over are not parsed. It ends behind
// the marker, where the next code line starts.
void CDxfFile::SkipLinesTo(const char* marker) {
  for (;;) {
    if (!lines_->ReadLine(line_, kValueLine)) FailEnd();
    ++lineCount;
    if (!line_.empty() && line_.back() == '\n') line_.pop_back();
    if (line_ == marker) return;
  }
}

// The header is passed over by lines, as a section is skipped; on the way the unit
// the file states is noted: $INSUNITS, or else $MEASUREMENT (0 inches, 1 millimetres).
void CDxfFile::ReadHeader() {
  int insunits = -1, measurement = -1;
  // Takes the two lines after a variable's name as its group: "70" then "4" after $INSUNITS gives
  // 4. Any other code leaves out unchanged.
  auto value70 = [&](int& out) {
    if (!lines_->ReadLine(line_, kCodeLine)) FailEnd();
    ++lineCount;
    const long code70 = DxfParseLong(line_);
    if (!lines_->ReadLine(line_, kValueLine)) FailEnd();
    ++lineCount;
    if (code70 == 70) out = ToInt(DxfParseLong(line_));
  };
  for (;;) {
    if (!lines_->ReadLine(line_, kValueLine)) FailEnd();
    ++lineCount;
    if (!line_.empty() && line_.back() == '\n') line_.pop_back();
    if (line_ == "ENDSEC") break;
    if (line_ == "$INSUNITS") value70(insunits);
    if (line_ == "$MEASUREMENT") value70(measurement);
  }
  // The unit is only noted here; ReadGroup goes on converting by units.
  switch (insunits) {
    case 1: statedUnit_ = CUnits::INCHES; break;
    case 2: statedUnit_ = CUnits::FEET; break;
    case 4: statedUnit_ = CUnits::MILLIMETERS; break;
    case 6: statedUnit_ = CUnits::METERS; break;
    default:
      // Unitless, or a unit the reader has no name for: the measurement system says.
      if (measurement == 0) statedUnit_ = CUnits::INCHES;
      if (measurement == 1) statedUnit_ = CUnits::MILLIMETERS;
      break;
  }
}

// Uses a reader of its own and stops after the header, which must be the first section. A file
// that cannot be opened or read gives -1 instead of an exception.
int CDxfFile::StatedUnitOf(const char* path) {
  CDxfFile f;
  try {
    int err = 0;
    if (!f.Open(path, CFile::modeRead, &err)) return -1;
    f.SetFilePath(path);
    f.lines_ = std::make_unique<DxfLineReader>(f);
    f.ReadGroup();
    if (f.code != 0 || f.text != "SECTION") return -1;
    f.ReadGroup();
    if (f.code != 2 || f.text != "HEADER") return -1;
    f.ReadHeader();
  } catch (const CException&) {
    return -1;
  }
  return f.statedUnit_;
}

// Sections.

void CDxfFile::Read(const char* path) {
  int err = 0;
  if (!Open(path, CFile::modeRead, &err))
    throw CFileException(CFileException::ErrnoToCause(err), err, path);
  ReadFrom(*this, path);
  Close();
}

// Each round takes the 0 group that opens a section and the 2 group with its name. The section's
// reader must then consume the ENDSEC, so that the next round starts on a fresh group.
void CDxfFile::ReadFrom(CFile& in, const char* path) {
  SetFilePath(path);
  lines_ = std::make_unique<DxfLineReader>(in);
  lineCount = 0;
  for (;;) {
    ReadGroup();
    if (text == "EOF") break;
    if (code != 0) Fail(IDS_DXF_BAD_GROUP);
    ReadGroup();
    if (code != 2) Fail(IDS_DXF_BAD_GROUP);
    if (text == "HEADER") {
      ReadHeader();
    } else if (text == "CLASSES" || text == "OBJECTS") {
      SkipLinesTo("ENDSEC");
    } else if (text == "TABLES") {
      ReadTables();
    } else if (text == "BLOCKS") {
      inBlocks = true;
      nextX = 0.0;
      ReadBlocks();
      inBlocks = false;
    } else if (text == "ENTITIES") {
      auto* pattern = new EPattern;
      // Listed before it is filled, so that the destructor frees it when reading throws.
      entityPatterns.AddTail(pattern);
      pattern->SetName(exchange::FileNamePart(path));
      ReadEntities(pattern->GetEntList());
      // Outside a block nothing is assembled: what was gathered for a piece goes.
      if (aama) DestroyAamaLists();
      // An empty pattern gets no perimeter yet; GetPatterns makes the first pattern's once the
      // inserts are expanded into it.
      if (!pattern->GetEntList().IsEmpty()) {
        pattern->SetClosed(true);
        pattern->SetFlag3(true);
        pattern->MakePerim();
      } else if (!explode || aama) {
        // An empty pattern is kept only for exploded inserts, which AAMA-292 files do
        // not have: there the blocks are the pieces.
        entityPatterns.RemoveTail();
        delete pattern;
      }
    } else {
      // With nobody to ask, the answer is No and the file is refused.
      IQuestion* q = question_ ? question_ : DefaultQuestion;
      const int answer = q ? q->AskYesNo(LoadStringRes(IDS_DXF_UNKNOWN_SECTION).c_str())
                           : IQuestion::No;
      if (answer != IQuestion::Yes) Fail(IDS_DXF_NOT_SECTION);
      SkipLinesTo("ENDSEC");
    }
  }
  // The line reader works on in, which belongs to the caller, so it is dropped with the read.
  lines_.reset();
}

// Nothing of a table is kept: after its name the lines are skipped to ENDTAB, which leaves the
// loop at the next TABLE or ENDSEC.
void CDxfFile::ReadTables() {
  for (;;) {
    ReadGroup();
    if (code != 0) Fail(IDS_DXF_BAD_GROUP);
    if (CString(text).CompareNoCase("TABLE") == 0) {
      ReadGroup();
      if (code != 2) Fail(IDS_DXF_BAD_GROUP);
      SkipLinesTo("ENDTAB");
    } else if (text == "ENDSEC") {
      return;
    } else {
      Fail(IDS_DXF_EXPECTED_ENDSEC);
    }
  }
}

// The loop relies on each entity's reader stopping with the next code 0 group current, as
// ReadEntityGroups and SkipEntity do.
void CDxfFile::ReadEntities(CEntityList& target) {
  ReadGroup();
  while (code == 0) {
    if (text == "ENDSEC") return;
    Dispatch(target);
  }
  Fail(IDS_DXF_BAD_GROUP);
}
