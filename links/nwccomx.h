// The serial control NWCComX as its hosts see it: an in-process component that gives a
// program a serial link to a motion controller or a serial cutter. Hosts create it from
// its class id through the factory, call its methods and properties, and receive its
// events through a sink. Every failure is raised as CNWCComXException (comxerror.h)
// whose code is the id of the control's message, 1000 to 1019.
#pragma once

#include <memory>

#include "links/commtypes.h"
#include "platform/cstring.h"
#include "platform/types.h"

// The module's class ids, one family.
constexpr const char* LIBID_NWCCOMXLib = "{6D1F3A40-2C58-4B7E-9A13-5E8C0B7D2A00}";
constexpr const char* DIID__DNWCComX = "{6D1F3A40-2C58-4B7E-9A13-5E8C0B7D2A01}";
constexpr const char* DIID__DNWCComXEvents = "{6D1F3A40-2C58-4B7E-9A13-5E8C0B7D2A02}";
constexpr const char* CLSID_NWCComXCtrl = "{6D1F3A40-2C58-4B7E-9A13-5E8C0B7D2A03}";
constexpr const char* CLSID_NWCComXPropPage = "{6D1F3A40-2C58-4B7E-9A13-5E8C0B7D2A04}";

// The control's events. They run on the thread that created the control.
class INWCComXEvents {
 public:
  virtual ~INWCComXEvents() = default;
  // Received characters: Size bytes of text (no NUL inside), also an empty text.
  virtual void RXChars(const char* Data, LONG Size) { (void)Data, (void)Size; }
  // -1 when a transfer starts, 0 to 99 while it runs, 100 at its end.
  virtual void ProgressUpdate(short PercentComplete) { (void)PercentComplete; }
  // A NUL byte was received.
  virtual void RXNull() {}
  // The port's line ended (its device hung up or failed); the control has closed the
  // port. Error is the system's code of the failure.
  virtual void PortClosed(LONG Error) { (void)Error; }
};

class INWCComX {
 public:
  virtual ~INWCComX() = default;

  // Properties. Writes validate: Port 1 to 4 (1000), Baud a supported rate (1001),
  // Parity 0 none, 1 odd, 2 even (1002); a refused value keeps the old one.
  virtual short GetPort() const = 0;
  virtual void SetPort(short Port) = 0;
  virtual LONG GetBaud() const = 0;
  virtual void SetBaud(LONG Baud) = 0;
  virtual short GetParity() const = 0;
  virtual void SetParity(short Parity) = 0;
  virtual CString GetProjectFile() const = 0;
  virtual void SetProjectFile(const char* ProjectFile) = 0;
  virtual float GetControlVersion() const = 0;
  virtual float GetTranslatorVersion() const = 0;
  virtual LONG GetReadBufferSize() const = 0;
  virtual void SetReadBufferSize(LONG Size) = 0;
  virtual LONG GetWriteBufferSize() const = 0;
  virtual void SetWriteBufferSize(LONG Size) = 0;

  // Port, writes and captures.
  virtual BOOL Open() = 0;
  virtual BOOL IsOpen() = 0;
  virtual void Close() = 0;
  // Size bytes of the text Data (never past its end); the count the port took. Returns 0
  // and sends nothing while a file transfer runs.
  virtual LONG Write(const char* Data, LONG Size) = 0;
  virtual BOOL WriteAndWait(const char* Data, LONG Size, LONG TimeOut) = 0;
  // Waits until the text Data has been received; TimeOut in seconds, 0 for the longest
  // wait the control allows (SetWaitLimit).
  virtual BOOL WaitFor(const char* Data, LONG TimeOut) = 0;
  virtual BOOL CaptureInput(const char* FileName) = 0;
  virtual BOOL CaptureOutput(const char* FileName) = 0;
  // Bit 0: input capture open; bit 1: output capture open.
  virtual short IsCapturing() = 0;
  virtual void GetStatus(COMSTAT* pComStatus, DWORD* Errors) = 0;
  virtual void GetDCB(DCB* pDCB) = 0;
  virtual void SetDCB(const DCB* pDCB) = 0;

  // Packet (secure) mode.
  virtual BOOL EnterSecureMode() = 0;
  virtual BOOL ExitSecureMode() = 0;
  virtual BOOL IsSecureMode() = 0;

  // Controller commands.
  virtual short GetInterpreter() = 0;
  virtual BOOL GoNative() = 0;
  virtual BOOL WriteCommandByte(short Byte) = 0;
  virtual void Pause() = 0;
  virtual void EStop() = 0;
  virtual BOOL RebootLoadInit(BOOL bWaitFor) = 0;
  virtual BOOL RebootNoLoadInit(BOOL bWaitFor) = 0;
  virtual BOOL RebootLoadMonitor(BOOL bWaitFor) = 0;
  virtual BOOL RebootMonitor(BOOL bWaitFor) = 0;

  // File transfers.
  virtual BOOL SendFile(const char* FileName, BOOL IsBinary) = 0;
  virtual BOOL TranslateFile(const char* FileName) = 0;
  virtual BOOL RestartFile(const char* FileName, BOOL IsBinary, double X, double Y,
                           double Tolerance) = 0;
  virtual void CancelFileTransfer() = 0;
  virtual BOOL IsSendingFile() = 0;

  // Machine-tool connections.
  virtual BOOL OpenByName(const char* ConnectionName) = 0;
  virtual CString SelectConnection() = 0;

  virtual void AboutBox() = 0;

  // Event sinks (several may listen); a sink must stay alive until it is removed.
  virtual void Advise(INWCComXEvents* sink) = 0;
  virtual void Unadvise(INWCComXEvents* sink) = 0;
};

// A new object of the class, or null for a class id this module does not make.
std::unique_ptr<INWCComX> CreateNWCComXObject(const char* clsid);
