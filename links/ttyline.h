// The terminal calls the serial port needs, kept in one file because the kernel's own
// termios (any baud rate) cannot share a file with the C library's.
#pragma once

#include "platform/types.h"

// What of the line settings a terminal can hold.
struct TtyLine {
  DWORD baud = 9600;
  BYTE byteSize = 8;      // 5 to 8
  BYTE parity = 0;        // NOPARITY .. SPACEPARITY
  bool twoStopBits = false;
  bool parityCheck = false;  // check received parity (only with a parity)
  bool ctsFlow = false;      // hardware output flow control (RTS/CTS)
  bool xonOut = false;       // output stops on a received XOFF
  bool xonIn = false;        // XOFF sent when the input fills
  char xonChar = 0x11;
  char xoffChar = 0x13;
};

// Each returns false with errno set when the call fails.
bool TtyRead(int fd, TtyLine& line);
// Raw binary line: no echo, no line editing, no translation, reads return at once with
// what has arrived; received errors marked (see RxMarkDecoder); modem lines ignored for
// the carrier.
bool TtyApply(int fd, const TtyLine& line);
bool TtyFlush(int fd, bool input, bool output);
bool TtyInQueue(int fd, int& count);
bool TtyOutQueue(int fd, int& count);

// Modem lines. A device without them (a pseudo-terminal) reports false with ENOTTY or
// EINVAL; callers treat that as lines that hold nothing.
enum TtyModemBit { kTtyDtr = 1, kTtyRts = 2, kTtyCts = 4, kTtyDsr = 8, kTtyCd = 16 };
bool TtyModemLines(int fd, int& bits);
bool TtySetModemLines(int fd, int bits, bool on);
bool TtyHasNoModemLines(int err);

// The driver's error counters since it started (false when it keeps none).
struct TtyErrorCounts {
  long overrun = 0;     // the hardware lost characters
  long bufOverrun = 0;  // the driver's input buffer overflowed
};
bool TtyReadErrorCounts(int fd, TtyErrorCounts& counts);
