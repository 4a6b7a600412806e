/*
 * Turns message ids into text and carries reader failures from the point of the error to the
 * message box. FailRead and FailEnd throw a CFileException whose system error slot holds a string
 * id. NativeErrorMessage later takes the exception apart by its cause and, for a generic one,
 * looks the id up again.
 */
#include "exchange/readerstrings.h"

#include "exchange/dxfstrings.h"
#include "exchange/gerberoptions.h"
#include "entities/earc.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace {

// EArc supplies the arc range text itself, so this table and EArc cannot come to differ in
// wording.
const CStringModule kStrings("exchange readers", {
    {IDS_NTV_BAD_PLOT_TYPE, "Bad PLOT TYPE"},
    {IDS_NTV_BAD_ENTITY_LETTER, "Bad ENTITY LETTER"},
    {IDS_NTV_BAD_VERSION_LETTER, "Bad VERSION LETTER"},
    {IDS_NTV_EXPECTED_BOOLEAN, "Expected a boolean"},
    {IDS_NTV_EXPECTED_LETTER, "Expected a letter"},
    {IDS_NTV_EXPECTED_NUMBER, "Expected numeric value"},
    {IDS_NTV_EXPECTED_POINT, "Expected a coordinate point"},
    {IDS_NTV_WRONG_ARC, "Wrong arc version in file. Continue anyway?"},
    {IDS_NTV_WRONG_CIRCLE, "Wrong circle version in file. Continue anyway?"},
    {IDS_NTV_WRONG_LINE, "Wrong line version in file. Continue anyway?"},
    {IDS_ABL_UNKNOWN_UNITS, "Unknown Units"},
    {IDS_ABL_MISSING_AB, "Missing A-B Distance"},
    {IDS_ABL_BAD_NUMBER, "Bad Number Format"},
    {IDS_NST_OPEN_ERROR, "Open Native File Error"},
    {IDS_NST_OLD_TYPE, "Cannot read old file types"},
    {IDS_NST_PRE_26, "Cannot read pre-2.6 files yet"},
    {IDS_NST_26_TO_30, "Cannot read 2.6 to 3.0 files yet"},
    {IDS_NST_TOO_MANY_TABLES, "A copy lies on a table past the last one a material can have"},
    {IDS_NST_ARC_RANGE, EArc::kOutOfRange},
    {IDS_NST_TOO_MANY_GROUP_COPIES, "The groups name more copies than a marker can hold"},
    {gerberkeys::kSection, "Gerber"},
    {gerberkeys::kMinNotchLength, "minimum notch length"},
    {gerberkeys::kMaxNotchLength, "maximum notch length"},
    {gerberkeys::kMinNotchAngle, "minimum notch angle"},
    {gerberkeys::kMaxNotchAngle, "maximim notch angle"},
    {gerberkeys::kBreakCorners, "break corners"},
    {gerberkeys::kMinCornerAngle, "minimum corner angle"},
    {gerberkeys::kMaxCornerAngle, "maximum corner angle"},
    {gerberkeys::kBreakNotchMode, "break notch mode"},
    {gerberkeys::kBreakNotches, "break notches"},
    {gerberkeys::kMaxSlitLength, "maximum slit notch length"},
    {gerberkeys::kMinSlitLength, "minimum slit notch length"},
    {gerberkeys::kMinSlitAngle, "minimum slit notch angle"},
    {gerberkeys::kMaxSlitAngle, "maximum slit notch angle"},
    {gerberkeys::kBreakSlitNotches, "break slit notches"},
});

}  // namespace

CString ReaderText(UINT id) { return LoadStringRes(id); }

// genericException marks the number as a string id, which is what NativeErrorMessage relies on
// when it loads the text.
void FailRead(UINT id, const char* path) {
  throw CFileException(CFileException::genericException, static_cast<int>(id), path);
}

void FailEnd(const char* path) {
  throw CFileException(CFileException::endOfFile, static_cast<int>(IDS_UNEXPECTED_EOF), path);
}

CString NativeErrorMessage(const CException& e, const char* path, const char* pattern,
                           long lineCount) {
  const auto* fe = dynamic_cast<const CFileException*>(&e);
  // An early end of the file is handed to the DXF reader's message, which is not given the
  // pattern's name.
  if (fe && fe->m_cause == CFileException::endOfFile) return DxfErrorMessage(e, path, lineCount);
  CString out;
  if (fe && fe->m_cause == CFileException::genericException) {
    CString text;
    // An id of zero or below is not looked up, since the cast to UINT would turn a negative one
    // into a large id; the exception's own message serves instead, as it does when no text is
    // found.
    if (fe->m_lOsError <= 0 || !LoadString(text, static_cast<UINT>(fe->m_lOsError)))
      text = fe->GetErrorMessage();
    out.Format("%s\nPattern: %s\n%s\non line %ld", path, pattern, text.c_str(), lineCount);
  } else {
    // Other causes and other exception types are not taken to carry a string id, so they get the
    // general file error and no line number.
    out.Format("%s\nPattern: %s\n%s", path, pattern, LoadStringRes(IDS_FILE_ERROR).c_str());
  }
  return out;
}
