// The clipboard archives of the marker workspace: "Copies" (the selected copies of a
// table, their patterns named by reference) and "Patterns" (a pattern list). Data read
// from the clipboard is checked like a file: only registered classes, counts within the
// data, copies only of patterns of the receiving project, finite placements; a refused
// archive leaves nothing behind.
#pragma once

#include "app/marker/dragobjects.h"
#include "model/copy.h"
#include "model/patternlist.h"
#include "platform/cstring.h"

class CKestromDocBase;

// The copies as a "Copies" archive on the clipboard. patterns: the project's, which the
// copies' patterns belong to. False with a message when they cannot be written.
bool PutCopiesOnClipboard(CCopyList& copies, PatternList* patterns, const CKestromDocBase* doc,
                          CString* error = nullptr);
// The copies of a "Copies" archive whose patterns are in patterns (the receiving
// project's), appended to out: new copies, each listed and counted by its pattern;
// copies of other patterns are left out. False with a message, out unchanged, when the
// data holds no such archive or is refused.
bool ReadCopies(const PayloadData& data, PatternList* patterns, CCopyList& out, CString* error = nullptr);

// The patterns as a "Patterns" archive (the file name "ClipBoard.pat") on the clipboard.
bool PutPatternsOnClipboard(PatternList& patterns, const CKestromDocBase* doc, CString* error = nullptr);
// The patterns of a "Patterns" archive appended to out (new, the caller's).
bool ReadPatterns(const PayloadData& data, PatternList& out, CString* error = nullptr);

// The document is closing: the clipboard is emptied when it still holds a block or an
// archive of this document, and the document's handles are forgotten.
void ReleaseDocumentPayloads(const CKestromDocBase* doc);
