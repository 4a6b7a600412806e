// The controller's command bytes and fixed strings: which interpreter runs, the switch
// to the native one, reboots, pause and stop.
#include "links/comxerror.h"
#include "links/nwccomxctrl.h"

namespace {

constexpr BYTE kAskInterpreter = 0xE4;
constexpr BYTE kAskInterpreterDetail = 0xED;
constexpr BYTE kRebootLoadInit = 0x90;
constexpr BYTE kRebootNoLoadInit = 0x91;
constexpr BYTE kRebootLoadMonitor = 0x93;
constexpr BYTE kPause = 0xAA;
constexpr BYTE kEStop = 0xAB;

}  // namespace

short CNWCComXCtrl::GetInterpreter() {
  RequireOpen();
  TimerOff();
  DWORD keepNul = 0;
  port_.Control(CSerialPort::kDiscardNul, &keepNul);
  port_.Control(CSerialPort::kPurgeInput, nullptr);

  // Each question gets two bytes back. A short answer counts as none: its missing
  // byte would otherwise read as all bits set and pick an interpreter at random.
  const auto ask = [this](BYTE question, int& first, int& second) {
    port_.Write(&question, 1);
    Sleep(100);
    first = port_.PollByte();
    second = port_.PollByte();
    return first != CSerialPort::kNoByte && second != CSerialPort::kNoByte;
  };
  short result = 0;
  int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  if (ask(kAskInterpreter, a1, a2) && ask(kAskInterpreterDetail, b1, b2)) {
    if (a2 & 0x80)
      result = 2;
    else if (a2 & 0x10)
      result = 3;
    else if (b1 & 0x08)
      result = 4;
    else
      result = 1;
  }

  DWORD discardNul = 1;
  port_.Control(CSerialPort::kDiscardNul, &discardNul);
  TimerOn();
  return result;
}

BOOL CNWCComXCtrl::GoNative() {
  RequireOpen();
  Sleep(500);
  switch (GetInterpreter()) {
    case 1:
      return TRUE;
    case 2:
      port_.Write("\rM99", 4);
      Sleep(500);
      return TRUE;
    case 3:
      port_.Write("\r;!ZX", 5);
      Sleep(500);
      return TRUE;
    case 4:
      ThrowComXError(COMX_E_CANTGONATIVE);
    default:
      ThrowComXError(COMX_E_NORESPONSE);
  }
}

BOOL CNWCComXCtrl::WriteCommandByte(short Byte) {
  RequireOpen();
  // A command byte must reach the controller even while it holds the line: the
  // handshake is lifted around it and put back on afterwards.
  DCB dcb;
  GetDCB(&dcb);
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  SetDCB(&dcb);
  const int written = port_.WriteRawByte(static_cast<BYTE>(Byte));
  Sleep(100);
  dcb.fOutxCtsFlow = 1;
  dcb.fOutxDsrFlow = 1;
  dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
  SetDCB(&dcb);
  return written ? TRUE : FALSE;
}

void CNWCComXCtrl::Pause() { WriteCommandByte(kPause); }

void CNWCComXCtrl::EStop() { WriteCommandByte(kEStop); }

BOOL CNWCComXCtrl::RebootLoadInit(BOOL bWaitFor) {
  WriteCommandByte(kRebootLoadInit);
  return bWaitFor ? WaitFor(">", 60) : TRUE;
}

BOOL CNWCComXCtrl::RebootNoLoadInit(BOOL bWaitFor) {
  WriteCommandByte(kRebootNoLoadInit);
  return bWaitFor ? WaitFor(">", 5) : TRUE;
}

BOOL CNWCComXCtrl::RebootLoadMonitor(BOOL bWaitFor) {
  WriteCommandByte(kRebootLoadMonitor);
  return bWaitFor ? WaitFor(":", 5) : TRUE;
}

BOOL CNWCComXCtrl::RebootMonitor(BOOL bWaitFor) {
  RequireOpen();
  if (Write("\x93", 1) != 1) return FALSE;
  return bWaitFor ? WaitFor(":", 2) : TRUE;
}
