/*
 * Turns an exception caught while reading a DXF file into text for the user. The exception's type
 * and cause pick one of three forms, each starting with the path. Only the generic cause adds the
 * line the reader had reached.
 */
#include "exchange/dxfstrings.h"

#include "platform/exceptions.h"
#include "platform/strings.h"

namespace {

const CStringModule kStrings("exchange", {
    {IDS_FILE_ERROR, "File Error"},
    {IDS_UNEXPECTED_EOF, "Unexpected End of File"},
    {IDS_DXF_BAD_GROUP, "Bad Group Code"},
    {IDS_DXF_NOT_SECTION, "Not a Section Name"},
    {IDS_DXF_EXPECTED_BLOCK, "Expected Group \"BLOCK\""},
    {IDS_DXF_EXPECTED_ENDSEC, "Expected Group \"END SEC\""},
    {IDS_DXF_UNKNOWN_SECTION, "Unknown command encountered.\nContinue reading file?"},
    {IDS_DXF_SELF_INSERT, "A block inserts itself: the file cannot be read"},
    {IDS_DXF_INSERT_DEPTH, "Blocks are inserted into each other too deeply"},
    {IDS_DXF_TOO_MANY, "The file would make too many elements"},
    {IDS_DXF_BAD_NUMBER, "A number is not finite or is too large for a pattern"},
});

}  // namespace

CString DxfErrorMessage(const CException& e, const char* path, long lineCount) {
  CString out;
  // Null for an exception of another type, which then falls to the last branch and is reported as
  // a plain file error.
  const auto* fe = dynamic_cast<const CFileException*>(&e);
  if (fe && fe->m_cause == CFileException::endOfFile) {
    out.Format("%s\n%s", path, LoadStringRes(IDS_UNEXPECTED_EOF).c_str());
  } else if (fe && fe->m_cause == CFileException::genericException) {
    // The generic cause can carry a string id in m_lOsError: 21000 shows "Bad Group Code". Zero, a
    // negative number or an id without a string falls back to the exception's own message.
    CString text;
    // A system error of the generic kind carries an error number, not a message id.
    if (fe->m_lOsError <= 0 || !LoadString(text, static_cast<UINT>(fe->m_lOsError)))
      text = fe->GetErrorMessage();
    out.Format("%s\n%s\non line %ld", path, text.c_str(), lineCount);
  } else {
    out.Format("%s\n%s", path, LoadStringRes(IDS_FILE_ERROR).c_str());
  }
  return out;
}
