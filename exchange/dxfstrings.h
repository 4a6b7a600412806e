// Message strings of the DXF reader and the text the marker document shows for a
// reader's exception.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CException;

constexpr UINT IDS_FILE_ERROR = 102;             // "File Error"
constexpr UINT IDS_UNEXPECTED_EOF = 115;         // "Unexpected End of File"
constexpr UINT IDS_DXF_BAD_GROUP = 21000;        // "Bad Group Code"
constexpr UINT IDS_DXF_NOT_SECTION = 21002;      // "Not a Section Name"
constexpr UINT IDS_DXF_EXPECTED_BLOCK = 21003;   // "Expected Group \"BLOCK\""
constexpr UINT IDS_DXF_EXPECTED_ENDSEC = 21005;  // "Expected Group \"END SEC\""
constexpr UINT IDS_DXF_UNKNOWN_SECTION = 21900;  // the unknown-section question
// Refusals of files whose inserts would never end or would not fit in memory.
constexpr UINT IDS_DXF_SELF_INSERT = 21901;
constexpr UINT IDS_DXF_INSERT_DEPTH = 21902;
constexpr UINT IDS_DXF_TOO_MANY = 21903;
// A number that is not finite, or beyond what the geometry measures.
constexpr UINT IDS_DXF_BAD_NUMBER = 21904;

// The message box text for an exception of the reader: the path and the message, and
// for a malformed file the line the reader had reached.
CString DxfErrorMessage(const CException& e, const char* path, long lineCount);
