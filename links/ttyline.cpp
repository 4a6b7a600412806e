/*
 * Translates between the plain line settings of a serial port and the kernel's terminal calls on
 * an open descriptor. Settings go through termios2, which holds the speed as a number, so a rate
 * needs no constant of its own. Applying starts from what the device holds now and changes only
 * the fields it cares about. Nothing is kept between calls, and a failed ioctl leaves its errno
 * for the caller to judge.
 */
#include "links/ttyline.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>

bool TtyRead(int fd, TtyLine& line) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  line.baud = t.c_ospeed;
  switch (t.c_cflag & CSIZE) {
    case CS5: line.byteSize = 5; break;
    case CS6: line.byteSize = 6; break;
    case CS7: line.byteSize = 7; break;
    default: line.byteSize = 8; break;
  }
  // Mark and space parity are odd and even with CMSPAR added: PARENB, CMSPAR and PARODD together
  // read as 3, PARENB and CMSPAR as 4, PARENB alone as 2.
  if (!(t.c_cflag & PARENB))
    line.parity = 0;
  else if (t.c_cflag & CMSPAR)
    line.parity = (t.c_cflag & PARODD) ? 3 : 4;
  else
    line.parity = (t.c_cflag & PARODD) ? 1 : 2;
  line.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  line.parityCheck = (t.c_iflag & INPCK) != 0;
  line.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
  line.xonOut = (t.c_iflag & IXON) != 0;
  line.xonIn = (t.c_iflag & IXOFF) != 0;
  line.xonChar = static_cast<char>(t.c_cc[VSTART]);
  line.xoffChar = static_cast<char>(t.c_cc[VSTOP]);
  return true;
}

bool TtyApply(int fd, const TtyLine& line) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // The marks set below need IGNPAR and ISTRIP off: the first would drop a bad byte unseen, the
  // second would strip the top bit of the data.
  t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF |
                 IXANY | IMAXBEL | INPCK);
  // Every error is marked in the data, so the status can report it.
  t.c_iflag |= PARMRK;
  if (line.parityCheck && line.parity != 0) t.c_iflag |= INPCK;
  if (line.xonOut) t.c_iflag |= IXON;
  if (line.xonIn) t.c_iflag |= IXOFF;
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | NOFLSH | TOSTOP);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  switch (line.byteSize) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  switch (line.parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (line.twoStopBits) t.c_cflag |= CSTOPB;
  if (line.ctsFlow) t.c_cflag |= CRTSCTS;
  // The carrier line of a cutter is seldom wired; it must not hang the port up.
  t.c_cflag |= CREAD | CLOCAL;
  // BOTHER makes the kernel take the numeric speeds. The CBAUD bits were cleared above, so no
  // table rate is left mixed in with it.
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ospeed = t.c_ispeed = line.baud;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // A zero character keeps the one the device already holds.
  if (line.xonChar) t.c_cc[VSTART] = static_cast<cc_t>(line.xonChar);
  if (line.xoffChar) t.c_cc[VSTOP] = static_cast<cc_t>(line.xoffChar);
  return ioctl(fd, TCSETS2, &t) == 0;
}

bool TtyFlush(int fd, bool input, bool output) {
  // With neither queue asked for, TCOFLUSH would be picked below.
  if (!input && !output) return true;
  const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  return ioctl(fd, TCFLSH, which) == 0;
}

bool TtyInQueue(int fd, int& count) { return ioctl(fd, FIONREAD, &count) == 0; }

bool TtyOutQueue(int fd, int& count) { return ioctl(fd, TIOCOUTQ, &count) == 0; }

bool TtyModemLines(int fd, int& bits) {
  int m = 0;
  if (ioctl(fd, TIOCMGET, &m) != 0) return false;
  bits = 0;
  if (m & TIOCM_DTR) bits |= kTtyDtr;
  if (m & TIOCM_RTS) bits |= kTtyRts;
  if (m & TIOCM_CTS) bits |= kTtyCts;
  if (m & TIOCM_DSR) bits |= kTtyDsr;
  if (m & TIOCM_CD) bits |= kTtyCd;
  return true;
}

bool TtySetModemLines(int fd, int bits, bool on) {
  int m = 0;
  // Only DTR and RTS can be driven. Other bits are ignored, and a line not named keeps its state.
  if (bits & kTtyDtr) m |= TIOCM_DTR;
  if (bits & kTtyRts) m |= TIOCM_RTS;
  return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &m) == 0;
}

bool TtyHasNoModemLines(int err) { return err == ENOTTY || err == EINVAL; }

bool TtyReadErrorCounts(int fd, TtyErrorCounts& counts) {
  struct serial_icounter_struct ic {};
  if (ioctl(fd, TIOCGICOUNT, &ic) != 0) return false;
  counts.overrun = ic.overrun;
  counts.bufOverrun = ic.buf_overrun;
  return true;
}
