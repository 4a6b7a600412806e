// The marker document's use of the other exchange files, one call each, beside the DXF
// ones of exchange/dxfimport.h: opening a nest file, and the imports and the export of
// native text, AB Line, HP-GL and Gerber files.
//
// An import appends the file's patterns to out (the document then places them and adds
// them to its project). On failure out is left as it was and message holds the text to
// show, with the line the reader had reached for a malformed file.
#pragma once

#include <memory>

#include "exchange/dxfimport.h"
#include "platform/cstring.h"

class CProject;
class IQuestion;
class PatternList;

// The end of every import: the patterns read are made what a save and an open of them
// give back (NormaliseAsSaved) and appended to out. Refused ones are destroyed, out
// stays as it was, and message says why: the result is failed then.
ImportResult HandOverImported(PatternList& read, PatternList& out, const char* path, CString& message);

// A ".nst" file as a new project, in the form a save of it opens again
// (NormaliseAsSaved); null when it cannot be read or would not open once saved, and
// message (under caption, when not empty) says why. A project without patterns changes
// nothing in the document.
std::unique_ptr<CProject> ReadNestFile(const char* path, CString& message, CString& caption);

// Native text (".ntv"). The question is asked on an element of an unexpected version;
// without one the answer is No.
ImportResult ImportNativeFile(const char* path, PatternList& out, CString& message,
                              IQuestion* question = nullptr);
// Writes the selected patterns (all of them with allPatterns). A failed write keeps the
// old file; false and message say why.
bool ExportNativeFile(const char* path, const PatternList& patterns, bool allPatterns,
                      CString& message);

// One pattern from an AB Line file (".abl").
ImportResult ImportABLineFile(const char* path, PatternList& out, CString& message);

// One pattern from an HP-GL plot file (".plt").
ImportResult ImportHpglFile(const char* path, PatternList& out, CString& message);

// Gerber cutter files (".nc", ".cut", no extension). askOptions shows the Break Gerber
// Notches dialog first (Cancel: cancelled); otherwise the stored settings are used.
ImportResult ImportGerberFile(const char* path, PatternList& out, bool askOptions,
                              CString& message);
