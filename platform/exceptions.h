// Archive and file failures. Each carries a cause and the id of its message string,
// so the program can show the user a sentence and tests can check the cause.
#pragma once

#include <exception>
#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class CException : public std::exception {
 public:
  // Message string id (looked up along the string chain) and the text it produced.
  virtual UINT GetStringId() const = 0;
  virtual CString GetErrorMessage() const = 0;
  const char* what() const noexcept override;

 protected:
  mutable std::string what_;
};

class CArchiveException : public CException {
 public:
  enum Cause {
    none,
    genericException,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema,
    // ours: a value does not fit the field the file format gives it
    tooLarge,
    // ours: the data contradicts itself (an offset or count that cannot be)
    badFormat,
  };

  CArchiveException(int cause, const char* fileName = nullptr, const char* detail = nullptr);

  int m_cause;
  CString m_strFileName;
  CString m_strDetail;

  UINT GetStringId() const override;
  CString GetErrorMessage() const override;
};

class CFileException : public CException {
 public:
  enum Cause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  CFileException(int cause, int osError = 0, const char* fileName = nullptr);
  // The cause that matches an errno value.
  static int ErrnoToCause(int err);

  int m_cause;
  int m_lOsError;
  CString m_strFileName;

  UINT GetStringId() const override;
  CString GetErrorMessage() const override;
};

// First string ids of the two families; the cause is added.
constexpr UINT IDS_ARCHIVE_ERROR_BASE = 0xF100;
constexpr UINT IDS_FILE_ERROR_BASE = 0xF120;
// The messages of a file too large for its disk or folder (EFBIG) and of a path that
// names a folder (EISDIR), which their causes alone would not tell.
constexpr UINT IDS_FILE_TOO_LARGE = IDS_FILE_ERROR_BASE + 0x10;
constexpr UINT IDS_FILE_IS_FOLDER = IDS_FILE_ERROR_BASE + 0x11;
