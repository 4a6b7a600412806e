// The line settings, status record and error bits of a serial port, laid out as the
// controllers' host software has always exchanged them (GetDCB/SetDCB, GetStatus).
#pragma once

#include <cstdint>

#include "platform/types.h"

// Device control block: 28 bytes. Only the fields a termios port can honour change the
// line; the others are kept and read back as set.
struct DCB {
  DWORD DCBlength = sizeof(DCB);
  DWORD BaudRate = 9600;
  DWORD fBinary : 1 = 1;
  DWORD fParity : 1 = 0;
  DWORD fOutxCtsFlow : 1 = 0;
  DWORD fOutxDsrFlow : 1 = 0;
  DWORD fDtrControl : 2 = 0;
  DWORD fDsrSensitivity : 1 = 0;
  DWORD fTXContinueOnXoff : 1 = 0;
  DWORD fOutX : 1 = 0;
  DWORD fInX : 1 = 0;
  DWORD fErrorChar : 1 = 0;
  DWORD fNull : 1 = 0;
  DWORD fRtsControl : 2 = 0;
  DWORD fAbortOnError : 1 = 0;
  DWORD fDummy2 : 17 = 0;
  WORD wReserved = 0;
  WORD XonLim = 0;
  WORD XoffLim = 0;
  BYTE ByteSize = 8;
  BYTE Parity = 0;
  BYTE StopBits = 0;
  char XonChar = 0x11;
  char XoffChar = 0x13;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  WORD wReserved1 = 0;
};
static_assert(sizeof(DCB) == 28, "DCB is exchanged as 28 bytes");

// Parity, StopBits and the two line-control fields.
constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2,
                RTS_CONTROL_TOGGLE = 3;

// The port status record: a flags word, then the bytes waiting in each queue.
struct COMSTAT {
  DWORD fFlags = 0;
  DWORD cbInQue = 0;
  DWORD cbOutQue = 0;
};
static_assert(sizeof(COMSTAT) == 12, "COMSTAT is exchanged as three words");

// Bits of COMSTAT::fFlags.
constexpr DWORD COMSTAT_CTS_HOLD = 0x01;   // output waits for clear-to-send
constexpr DWORD COMSTAT_DSR_HOLD = 0x02;   // output waits for data-set-ready
constexpr DWORD COMSTAT_RLSD_HOLD = 0x04;  // output waits for the carrier
constexpr DWORD COMSTAT_XOFF_HOLD = 0x08;  // output stopped by a received XOFF
constexpr DWORD COMSTAT_XOFF_SENT = 0x10;
constexpr DWORD COMSTAT_EOF = 0x20;
constexpr DWORD COMSTAT_TXIM = 0x40;

// Line error bits, collected until the status is read.
constexpr DWORD CE_RXOVER = 0x0001;    // input queue overflow
constexpr DWORD CE_OVERRUN = 0x0002;   // the hardware lost a character
constexpr DWORD CE_RXPARITY = 0x0004;  // parity error
constexpr DWORD CE_FRAME = 0x0008;     // framing error
constexpr DWORD CE_BREAK = 0x0010;     // break received
constexpr DWORD CE_TXFULL = 0x0100;    // output queue full
constexpr DWORD CE_PTO = 0x0200;
constexpr DWORD CE_IOE = 0x0400;       // I/O error talking to the device
constexpr DWORD CE_DNS = 0x0800;
constexpr DWORD CE_OOP = 0x1000;
constexpr DWORD CE_MODE = 0x8000;
