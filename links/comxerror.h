// The serial control's failures: an automation exception whose code is the id of one of
// the control's message strings 1000 to 1019, with a description and a help context.
#pragma once

#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/types.h"

enum ComXError : UINT {
  COMX_E_BADPORT = 1000,
  COMX_E_BADBAUD = 1001,
  COMX_E_BADPARITY = 1002,
  COMX_E_ALREADYOPEN = 1003,
  COMX_E_NOTOPEN = 1004,
  COMX_E_OPENPORT = 1005,
  COMX_E_FILENOTFOUND = 1006,
  COMX_E_FILE = 1007,
  COMX_E_BINARYSECURE = 1008,
  COMX_E_NOMACHINEID = 1009,
  COMX_E_ALREADYNATIVE = 1010,
  COMX_E_NORESPONSE = 1011,
  COMX_E_CANTGONATIVE = 1012,
  COMX_E_TRANSFERRUNNING = 1013,
  COMX_E_CANCEL = 1014,
  COMX_E_GETDCB = 1015,
  COMX_E_SETDCB = 1016,
  COMX_E_GETCOMMSTATE = 1017,
  COMX_E_NOWINDOW = 1018,
  COMX_E_FILETYPE = 1019,
  // The class library's own code for a property value a control refuses.
  CTL_E_INVALIDPROPERTYVALUE = 380,
};

// The control's own string of the code ("" for a code outside 1000 to 1019 and 380). The
// control's strings are its module's: a program string of the same id never replaces them.
const char* ComXErrorText(UINT code);

// The platform's text for an error code the port recorded: errno values, 2404 (the
// device is in use) and the codes of our own below.
CString SystemMessageText(DWORD error);

// Our own error codes (the application bit 29 set, as the platform reserves it).
constexpr DWORD ERROR_DEVICE_IN_USE = 2404;
constexpr DWORD ERROR_NOT_SERIAL_DEVICE = 0x20000001;  // the port's path names no terminal device
constexpr DWORD ERROR_BAD_PORT_PATH = 0x20000002;      // the port's setting is not a device path

class CNWCComXException : public CException {
 public:
  CNWCComXException(UINT code, CString description, DWORD helpContext)
      : m_scode(code), m_strDescription(std::move(description)), m_dwHelpContext(helpContext) {}

  UINT GetStringId() const override { return m_scode; }
  CString GetErrorMessage() const override { return m_strDescription; }

  UINT m_scode;
  CString m_strDescription;
  DWORD m_dwHelpContext;
};

// Raises code with its own string as description and the code as help context.
[[noreturn]] void ThrowComXError(UINT code);
// Raises code with a description of the caller's (the system's message text); help context 0.
[[noreturn]] void ThrowComXError(UINT code, const CString& description);
