// The marker document's import and export of DXF and AAMA-292 files, one call each.
#pragma once

#include "platform/cstring.h"

class CCopyList;
class IQuestion;
class ImportDxfOptions;
struct DxfExtent;
class PatternList;
class tfm2d;

// The outcome of every import of an exchange file.
enum class ImportResult { ok, cancelled, failed };
using DxfImportResult = ImportResult;

// Reads the file into patterns appended to out (the document then adds them to its
// project). askOptions shows the Import DXF options first (the import started from the
// user's file dialog); otherwise the stored options are used. On failure out is left as
// it was and message holds the text to show.
DxfImportResult ImportDxfFile(const char* path, PatternList& out, bool askOptions,
                              CString& message, IQuestion* question = nullptr);

// Readies the Import DXF options for the file at path: the unit its header states
// becomes the chosen one, and the dialog can measure what the file gives.
void PrepareImportDxfOptions(ImportDxfOptions& options, const char* path);
// Reads the file with the options, its lengths as they stand (read as inches).
DxfExtent MeasureDxfFile(const char* path, const ImportDxfOptions& options);

// Writes the selected patterns (all of them with allPatterns): the block layout for an
// ".aam" file, the plain layout otherwise. A failed write keeps the old file; false and
// message say why.
bool ExportDxfFile(const char* path, const PatternList& patterns, const tfm2d& tfm,
                   bool allPatterns, CString& message);
// The copies of one table as blocks (the table export), always the block layout.
bool ExportTableDxf(const char* path, const CCopyList& copies, const tfm2d& tfm, CString& message);
