/*
 * Supplies the text for the serial control's own error codes and for system errors recorded by the
 * port, and raises the exception that carries them. Given a code alone, the throw looks up the
 * control's string; the other form takes a description the caller already has.
 */
#include "links/comxerror.h"

#include <cstring>

namespace {

// Texts as the control has always shown them, misspellings included: hosts match them.
const char* const kTexts[] = {
    "Invalid port number.",
    "Invalid baud rate",
    "Invalid parity",
    "Please close port before attempting to open it",
    "Port is not open",
    "ERROR OPENNING PORT: {Note, the description should be filled in from GetLastError() }",
    "File not found",
    "FILE ERROR: {Note, the description should be filled in from GetLastError() }",
    "Binary data  not supported when in Secure (Packet) Mode",
    "The specified MachineID was not found in the registry",
    "Already in native (uVelto) mode",
    "No response from controller",
    "Can't go native from here",
    "Cannot send file, another file transfer is currently in progress",
    "An error occured attempting to cancel a file transfer. ",
    "ERROR IN GetDCB(): {Note: the description should be filled in from GetLastError()}",
    "ERROR IN SetDCB(): {Note: the description should be filled in from GetLastError()}",
    "ERROR IN GetCommState(): {Note: the description should be filled in from GetLastError()}",
    "INIT ERROR: Could not create message window",
    "Unknown or unsupported file type.  Only CNC, HPGL and uVelto job files are supported.",
};

}  // namespace

// Code 380 lies below the table's range and is tested first. The rest index the table by their
// distance from 1000, so its order must follow the enum: 1004 gives entry 4, "Port is not open".
const char* ComXErrorText(UINT code) {
  if (code == CTL_E_INVALIDPROPERTYVALUE) return "Invalid property value.";
  if (code < COMX_E_BADPORT || code > COMX_E_FILETYPE) return "";
  return kTexts[code - COMX_E_BADPORT];
}

CString SystemMessageText(DWORD error) {
  // These codes are not errno values, so strerror_r would have no proper text for them and they
  // are answered before it is called.
  switch (error) {
    case ERROR_DEVICE_IN_USE:
      return "The device is in use by an active process and cannot be disconnected.";
    case ERROR_NOT_SERIAL_DEVICE:
      return "The port does not name a serial device.";
    case ERROR_BAD_PORT_PATH:
      return "The port's device path is not allowed; it must be an absolute path under /dev.";
    default:
      break;
  }
  char buf[256];
  // The GNU form returns the text, which may or may not be buf.
  const char* text = strerror_r(static_cast<int>(error), buf, sizeof buf);
  return text ? text : "Unknown error";
}

void ThrowComXError(UINT code) {
  throw CNWCComXException(code, ComXErrorText(code), code);
}

void ThrowComXError(UINT code, const CString& description) {
  throw CNWCComXException(code, description, 0);
}
