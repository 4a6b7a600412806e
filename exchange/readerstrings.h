// Message strings of the nest, native, AB Line, HP-GL and Gerber readers, the raising
// of their file exceptions, and the texts the marker document shows for them.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CException;

// Native text format.
constexpr UINT IDS_NTV_BAD_PLOT_TYPE = 1014;       // "Bad PLOT TYPE"
constexpr UINT IDS_NTV_BAD_ENTITY_LETTER = 1015;   // "Bad ENTITY LETTER"
constexpr UINT IDS_NTV_BAD_VERSION_LETTER = 1016;  // "Bad VERSION LETTER"
constexpr UINT IDS_NTV_EXPECTED_BOOLEAN = 21009;
constexpr UINT IDS_NTV_EXPECTED_LETTER = 21010;
constexpr UINT IDS_NTV_EXPECTED_NUMBER = 21011;
constexpr UINT IDS_NTV_EXPECTED_POINT = 21012;
// The questions on a data line's version letter.
constexpr UINT IDS_NTV_WRONG_ARC = 21920;
constexpr UINT IDS_NTV_WRONG_CIRCLE = 21921;
constexpr UINT IDS_NTV_WRONG_LINE = 21922;

// AB Line.
constexpr UINT IDS_ABL_UNKNOWN_UNITS = 1019;
constexpr UINT IDS_ABL_MISSING_AB = 1020;
constexpr UINT IDS_ABL_BAD_NUMBER = 1021;

// Nest files.
constexpr UINT IDS_NST_OPEN_ERROR = 20003;  // "Open Native File Error", the caption
constexpr UINT IDS_NST_OLD_TYPE = 21930;
constexpr UINT IDS_NST_PRE_26 = 21931;
constexpr UINT IDS_NST_26_TO_30 = 21932;
// Ours: a nest file whose content cannot be.
constexpr UINT IDS_NST_TOO_MANY_TABLES = 21933;
// An arc the project file would refuse (EArc::Refusal): its text is the project reader's.
constexpr UINT IDS_NST_ARC_RANGE = 21939;
constexpr UINT IDS_NST_TOO_MANY_GROUP_COPIES = 21938;

// The text of one of the ids above (or any other string id).
CString ReaderText(UINT id);

// A reader's generic error: the file exception carrying the message's string id.
[[noreturn]] void FailRead(UINT id, const char* path);
// An unexpected end of the file.
[[noreturn]] void FailEnd(const char* path);

// The message box text for a native reader's exception: as for the other readers, with
// the name of the pattern being read after the path.
CString NativeErrorMessage(const CException& e, const char* path, const char* pattern,
                           long lineCount);
