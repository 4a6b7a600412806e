/*
 * Turns failure causes into sentences for the user. A cause added to its family's base gives a
 * string id; the table supplies the text for that id, and Fill loads it and puts in the file name
 * and detail. GetErrorMessage ties these steps together, and what() goes through it for callers
 * that know only std::exception. ErrnoToCause serves the code that throws, before the exception is
 * built.
 */
#include "platform/exceptions.h"

#include <cerrno>

#include "platform/strings.h"

namespace {

// %1 is the file name, %2 the detail.
const CStringModule kMessages("TvcCore",
    {
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::none, "An unexpected error occurred while reading %1."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::genericException, "An unexpected error occurred with %1."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::readOnly, "Tried to write to %1 while reading it."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::endOfFile, "Unexpected end of file while reading %1."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::writeOnly, "Tried to read from %1 while writing it."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::badIndex, "Invalid file format: %1 is damaged."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::badClass, "Unexpected object in %1."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::badSchema, "%1 holds an object of an unsupported version."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::tooLarge, "%1 could not be saved: %2."},
        {IDS_ARCHIVE_ERROR_BASE + CArchiveException::badFormat, "Invalid file format: %1 is damaged."},
        {IDS_FILE_ERROR_BASE + CFileException::none, "No error occurred with %1."},
        {IDS_FILE_ERROR_BASE + CFileException::genericException, "An unexpected error occurred while accessing %1."},
        {IDS_FILE_ERROR_BASE + CFileException::fileNotFound, "%1 was not found."},
        {IDS_FILE_ERROR_BASE + CFileException::badPath, "%1 contains an invalid path."},
        {IDS_FILE_ERROR_BASE + CFileException::tooManyOpenFiles, "%1 could not be opened because there are too many open files."},
        {IDS_FILE_ERROR_BASE + CFileException::accessDenied, "Access to %1 was denied."},
        {IDS_FILE_ERROR_BASE + CFileException::invalidFile, "An invalid file handle was used with %1."},
        {IDS_FILE_ERROR_BASE + CFileException::removeCurrentDir, "%1 could not be removed because it is the current directory."},
        {IDS_FILE_ERROR_BASE + CFileException::directoryFull, "%1 could not be created because the directory is full."},
        {IDS_FILE_ERROR_BASE + CFileException::badSeek, "Seek failed on %1."},
        {IDS_FILE_ERROR_BASE + CFileException::hardIO, "A hardware I/O error was reported while accessing %1."},
        {IDS_FILE_ERROR_BASE + CFileException::sharingViolation, "A sharing violation occurred while accessing %1."},
        {IDS_FILE_ERROR_BASE + CFileException::lockViolation, "A locking violation occurred while accessing %1."},
        {IDS_FILE_ERROR_BASE + CFileException::diskFull, "The disk is full while accessing %1."},
        {IDS_FILE_ERROR_BASE + CFileException::endOfFile, "Tried to access %1 past its end."},
        {IDS_FILE_TOO_LARGE, "%1 could not be saved.\nThe file is too large for this disk or folder."},
        {IDS_FILE_IS_FOLDER, "%1 is a folder, not a file."},
    });

// An empty name becomes "the file", so the sentence stays whole: an archive's endOfFile without a
// name reads "Unexpected end of file while reading the file."
CString Fill(UINT id, const CString& file, const CString& detail) {
  CString text = LoadStringRes(id);
  CString name = file.IsEmpty() ? CString("the file") : file;
  text.Replace("%1", name);
  text.Replace("%2", detail);
  return text;
}

}  // namespace

// The text is built anew on each call and held in what_, so the returned pointer lasts only until
// the next call or the end of the exception. Building it can throw, which would end the program
// inside a noexcept function; a fixed word is returned instead.
const char* CException::what() const noexcept {
  try {
    what_ = GetErrorMessage().str();
  } catch (...) {
    return "error";
  }
  return what_.c_str();
}

CArchiveException::CArchiveException(int cause, const char* fileName, const char* detail)
    : m_cause(cause), m_strFileName(fileName), m_strDetail(detail) {}

// The enum's order is part of the id: endOfFile is 3 and gives 0xF103.
UINT CArchiveException::GetStringId() const { return IDS_ARCHIVE_ERROR_BASE + static_cast<UINT>(m_cause); }

CString CArchiveException::GetErrorMessage() const {
  CString text = Fill(GetStringId(), m_strFileName, m_strDetail);
  // The tooLarge message already places the detail through %2. The other archive messages have no
  // %2, so their detail is added in brackets.
  if (m_cause != tooLarge && !m_strDetail.IsEmpty()) text += CString(" (") + m_strDetail + ")";
  return text;
}

// Cause and system error are stored as given and neither is worked out from the other, so a caller
// that has only an errno value passes it through ErrnoToCause first.
CFileException::CFileException(int cause, int osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Several errno values share one cause, so the mapping cannot be reversed; the exception carries
// the errno value beside the cause for this reason.
int CFileException::ErrnoToCause(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    // A read-only file system and a folder count as denied access for code that tests the cause,
    // though EISDIR still gets a message of its own.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    // A used-up quota and a file over the size limit count as a full disk; EFBIG is told apart
    // again in GetErrorMessage.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

// The last cause, endOfFile, is 14 and gives 0xF12E. The two special messages begin at the base +
// 0x10, so a cause must stay below 16 or its id would run into theirs.
UINT CFileException::GetStringId() const { return IDS_FILE_ERROR_BASE + static_cast<UINT>(m_cause); }

CString CFileException::GetErrorMessage() const {
  // Two system errors say more than the cause they share with others.
  if (m_lOsError == EFBIG) return Fill(IDS_FILE_TOO_LARGE, m_strFileName, CString());
  if (m_lOsError == EISDIR) return Fill(IDS_FILE_IS_FOLDER, m_strFileName, CString());
  // The remaining errors, including those with a system error of 0, take the message of their
  // cause. The file messages have no %2, so the detail is empty.
  return Fill(GetStringId(), m_strFileName, CString());
}
