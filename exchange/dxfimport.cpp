/*
 * Runs each import or export on a CDxfFile of its own and turns what it throws into a result and a
 * text for the user. An import collects its patterns in a local list and passes them to
 * HandOverImported once reading has succeeded. A measurement makes the same read with options from
 * the dialog's model, keeps the sizes and destroys the patterns. The exports set the path first,
 * since the writer works on the stored one.
 */
#include "exchange/dxfimport.h"

#include <cstring>
#include <new>
#include <string>
#include <strings.h>

#include "exchange/dxffile.h"
#include "exchange/dxfstrings.h"
#include "exchange/imports.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace {

// The last dot decides, in any letter case: "a.dxf.AAM" gets the block layout, "a.aam.dxf" and a
// name without a dot the plain one.
bool IsAamaName(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot && strcasecmp(dot, ".aam") == 0;
}

CString SaveErrorText(const CException& e) { return e.GetErrorMessage(); }

}  // namespace

DxfImportResult ImportDxfFile(const char* path, PatternList& out, bool askOptions,
                              CString& message, IQuestion* question) {
  CDxfFile file;
  file.SetQuestion(question);
  if (askOptions) {
    if (file.DoImportDialog(path) != IImportDxfDialog::OK) return DxfImportResult::cancelled;
  } else {
    file.LoadImportOptions();
  }
  PatternList read;
  try {
    file.Read(path);
    file.GetPatterns(read);
    // Nothing came of the file: say what it holds, rather than a silent success.
    if (read.IsEmpty()) {
      message.Format("%s\n%s", path, file.NothingReadReason().c_str());
      return DxfImportResult::failed;
    }
  } catch (const CException& e) {
    read.DestroyAll();
    message = DxfErrorMessage(e, path, file.GetLineCount());
    return DxfImportResult::failed;
  } catch (const std::bad_alloc&) {
    read.DestroyAll();
    // A bad_alloc carries no string id, so it is wrapped in a CFileException whose m_lOsError
    // does, and takes the same route to a message.
    message = DxfErrorMessage(CFileException(CFileException::genericException,
                                             static_cast<int>(IDS_DXF_TOO_MANY), path),
                              path, file.GetLineCount());
    return DxfImportResult::failed;
  }
  return HandOverImported(read, out, path, message);
}

namespace {

// The options a read takes from the dialog's model; lengths are read as inches.
void TakeOptions(CDxfFile& file, const ImportDxfOptions& o) {
  // Inches leave the file's numbers unscaled, so ExtentText can keep one measurement and convert
  // it for whichever unit is chosen.
  file.units.m_nType = CUnits::INCHES;
  file.explode = o.explode;
  file.aama = o.aama;
  // Starting from defaults means the dialog's notch height, thinning and text height do not enter
  // the measurement.
  file.aamaOptions = AamaOptions();
  file.aamaOptions.plotInternalCutLines = o.plotInternalCutLines;
  file.aamaOptions.plotSewLines = o.plotSewLines;
  file.aamaOptions.plotDrillHoles = o.plotDrillHoles;
  file.aamaOptions.plotNotches = o.plotNotches;
  file.aamaOptions.joinLines = o.joinLines;
  file.aamaOptions.fileNested = o.fileNested;
}

}  // namespace

DxfExtent MeasureDxfFile(const char* path, const ImportDxfOptions& options) {
  DxfExtent out;
  CDxfFile file;
  TakeOptions(file, options);
  PatternList read;
  try {
    file.Read(path);
    file.GetPatterns(read);
  } catch (const CException& e) {
    read.DestroyAll();
    out.error = DxfErrorMessage(e, path, file.GetLineCount());
    return out;
  } catch (const std::bad_alloc&) {
    read.DestroyAll();
    out.error = LoadStringRes(IDS_DXF_TOO_MANY);
    return out;
  }
  if (read.IsEmpty()) out.error = file.NothingReadReason();
  for (POSITION pos = read.GetHeadPosition(); pos;) {
    EPattern* p = read.GetNextPattern(pos);
    point2d lo(0.0, 0.0), hi(0.0, 0.0);
    p->GetEntList().MinMaxPts(lo, hi, false);
    const double w = hi.x - lo.x, h = hi.y - lo.y;
    // Largest goes by area, and both sides come from the same pattern: after 10 by 4, a 20 by 1
    // piece changes nothing. With >= a first pattern of no area still records its width or height,
    // and a later one wins a tie.
    if (w * h >= out.width * out.height) {
      out.width = w;
      out.height = h;
    }
    ++out.patterns;
  }
  read.DestroyAll();
  return out;
}

// Call it after Load, which would overwrite the unit set here; a header without a unit gives -1
// and leaves the loaded one. The lambda holds its own copy of the path, so it may outlive the
// caller's pointer.
void PrepareImportDxfOptions(ImportDxfOptions& options, const char* path) {
  const std::string file = path ? path : "";
  const int stated = CDxfFile::StatedUnitOf(file.c_str());
  if (stated >= 0) options.SetUnit(stated);
  options.measure = [file](const ImportDxfOptions& o) { return MeasureDxfFile(file.c_str(), o); };
}

bool ExportDxfFile(const char* path, const PatternList& patterns, const tfm2d& tfm,
                   bool allPatterns, CString& message) {
  try {
    CDxfFile file;
    file.SetFilePath(path);
    file.WritePatterns(patterns, tfm, IsAamaName(path), allPatterns);
  } catch (const CException& e) {
    message = SaveErrorText(e);
    return false;
  }
  return true;
}

bool ExportTableDxf(const char* path, const CCopyList& copies, const tfm2d& tfm, CString& message) {
  try {
    CDxfFile file;
    file.SetFilePath(path);
    file.WriteCopyBlocks(copies, tfm, true);
  } catch (const CException& e) {
    message = SaveErrorText(e);
    return false;
  }
  return true;
}
