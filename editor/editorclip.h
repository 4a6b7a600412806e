// The pattern editor's two stores outside the project: the private clipboard block
// "TVC Ostrel Editor Scrap" (an element list in the project archive's layout) and the
// recovery file "EditorSave.dat" (one pattern record) kept while a pattern is edited.
//
// Both come from outside the program (any process can offer the format, anyone can
// leave a file in the folder): they are read through the archive's checks (registered
// classes only, counts against the data), and a damaged one is refused whole.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CEntityList;
class EPattern;

namespace editorclip {

constexpr const char* kScrapFormat = "TVC Ostrel Editor Scrap";
constexpr const char* kRecoveryFile = "EditorSave.dat";
constexpr const char* kRecoveryTemp = "EditorSave.tmp";

// The block of an element list, written as the editor's Copy puts it on the clipboard.
std::vector<BYTE> WriteScrap(CEntityList& elements);
// Appends the block's elements to list. A damaged or foreign block adds nothing:
// false, with the reason in error.
bool ReadScrap(const std::vector<BYTE>& block, CEntityList& list, CString& error);

// The folder the recovery file lives in: "Settings"/"MainDir" (else the program's
// folder), when it is an existing folder; empty otherwise.
CString RecoveryFolder();
// The recovery file in that folder, empty when there is no usable folder.
CString RecoveryPath();
// Writes the pattern as the recovery file, replacing the old one only once the new
// one is complete; document is the archive's document (the layout of attached
// elements depends on it). False, with the reason, when it could not be written:
// the old file is then untouched.
bool SaveRecovery(const EPattern& pattern, void* document, CString& error);
// The pattern of a recovery file; null, with the reason, when it cannot be read.
std::unique_ptr<EPattern> ReadRecovery(const char* path, void* document, CString& error);

}  // namespace editorclip
