// The group reader, the section grammar and the reader's life cycle.
#include "exchange/dxffile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "entities/insert.h"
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

bool IsLengthCode(int c) {
  return (c >= 10 && c <= 40) || (c >= 43 && c <= 49) || (c >= 52 && c <= 59) ||
         (c >= 210 && c <= 239);
}

}  // namespace

CDxfFile::CDxfFile() { units.m_nType = CUnits::INCHES; }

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

int CDxfFile::DoImportDialog() {
  ImportDxfOptions options;
  options.Load(Profile());
  if (ImportDialog) {
    if (ImportDialog->DoModal(options) != IImportDxfDialog::OK) return IImportDxfDialog::CANCEL;
    options.Save(Profile());
  }
  LoadImportOptions();
  units.m_nType = options.GetUnit();
  return IImportDxfDialog::OK;
}

void CDxfFile::LoadImportOptions() {
  const ISettings& s = Profile();
  units.m_nType = StoredDxfUnit(s);
  explode = s.GetInt(dxfkeys::kUser, dxfkeys::kExplode, 0) != 0;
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
      if (IsLengthCode(code)) v = units.InchesFrom(v);
      // A value that is no number, or one the geometry cannot measure (not a number,
      // infinite, or so large that an area or a length overflows) refuses the file on
      // its line.
      if (end == text.c_str() || !(std::fabs(v) < GEOM_HUGE)) Fail(IDS_DXF_BAD_NUMBER);
      realValue = v;
    }
    if (code != 999) return;
  }
}

void CDxfFile::SkipLinesTo(const char* marker) {
  for (;;) {
    if (!lines_->ReadLine(line_, kValueLine)) FailEnd();
    ++lineCount;
    if (!line_.empty() && line_.back() == '\n') line_.pop_back();
    if (line_ == marker) return;
  }
}

// Sections.

void CDxfFile::Read(const char* path) {
  int err = 0;
  if (!Open(path, CFile::modeRead, &err))
    throw CFileException(CFileException::ErrnoToCause(err), err, path);
  ReadFrom(*this, path);
  Close();
}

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
    if (text == "HEADER" || text == "CLASSES" || text == "OBJECTS") {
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
      entityPatterns.AddTail(pattern);
      pattern->SetName(exchange::FileNamePart(path));
      ReadEntities(pattern->GetEntList());
      // Outside a block nothing is assembled: what was gathered for a piece goes.
      if (aama) DestroyAamaLists();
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
      IQuestion* q = question_ ? question_ : DefaultQuestion;
      const int answer = q ? q->AskYesNo(LoadStringRes(IDS_DXF_UNKNOWN_SECTION).c_str())
                           : IQuestion::No;
      if (answer != IQuestion::Yes) Fail(IDS_DXF_NOT_SECTION);
      SkipLinesTo("ENDSEC");
    }
  }
  lines_.reset();
}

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

void CDxfFile::ReadEntities(CEntityList& target) {
  ReadGroup();
  while (code == 0) {
    if (text == "ENDSEC") return;
    Dispatch(target);
  }
  Fail(IDS_DXF_BAD_GROUP);
}
