// The serial port the control embeds: opens COMn with the control's settings, reads and
// writes without holding the UI thread for long, answers line queries by small codes and
// speaks the controller's packet mode (secure mode), in which every write travels as a
// checked packet with acknowledge and repeat.
//
// Reads, queries and the packet exchange belong to the thread that created the control.
// Plain writes may come from another thread as well: each write goes out whole before
// the next, and closing waits for a write under way.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "links/commtypes.h"
#include "links/rxdecode.h"
#include "links/ttyline.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CSerialPort {
 public:
  // The packet exchange waits this long for each reply and sends one packet at most
  // this often before the write gives up with -1.
  struct PacketLimits {
    int ackTimeoutMs = 2000;
    int maxTries = 5;
  };

  // Control codes (the argument is the address of a 32-bit value, or of a DCB for 16, 17).
  enum ControlCode {
    kInQueue = 1,
    kOutQueue = 2,
    kPurgeInput = 3,
    kPurgeOutput = 4,
    kHandshake = 5,
    kDiscardNul = 9,
    kGetDcb = 16,
    kSetDcb = 17,
    kCtsClear = 20,
    kDsrClear = 21,
  };

  // Replies of the packet exchange.
  static constexpr int kAckGo = 0x8A;
  static constexpr int kAckStart = 0xFF;
  static constexpr int kAckRepeat = 0x80;
  static constexpr int kAckLeave = 0xAC;
  // PollByte's value for "nothing arrived".
  static constexpr int kNoByte = 0xFFFF;
  // A write ends early when the port takes no byte for this long.
  static constexpr int kWriteStallMs = 1000;

  CSerialPort() = default;
  ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // Opens COMport (the device of portmap.h) as a raw 8-bit line with hardware flow
  // control; a failure records its error and leaves the port closed.
  BOOL Open(short port, LONG baud, BYTE parity);
  void Close();
  BOOL IsOpen() const { return fd_.load() >= 0; }
  // The driver keeps its own queues; the sizes are accepted when positive.
  BOOL SetQueues(LONG in, LONG out);

  // At most capacity - 1 bytes of what has arrived, without waiting.
  int Read(void* buffer, int capacity);
  // One byte without waiting, 0 when none arrived.
  int ReadByte();
  // One byte without waiting, kNoByte when none arrived, else the byte sign-extended.
  int PollByte();
  // One byte straight to the line, outside packet mode; always 1.
  int WriteRawByte(BYTE b);
  // Plain write: the count written (short when the line holds the output). In packet
  // mode: the length, or -1 when the data are refused (8-bit bytes) or the controller
  // never acknowledges.
  int Write(const void* data, int length);
  int Control(int code, void* arg);
  // Waits for the controller's reply to a packet byte; silence counts as kAckRepeat.
  int WaitAck();
  // Returns when a byte may be read or ms have passed (a poll of the waits).
  void WaitForInput(int ms);

  // Takes the error bits collected since the last call and reads the line status;
  // false when the port cannot be asked.
  bool ClearError(DWORD* errors, COMSTAT* status);
  const DCB& GetDcb() const { return dcb_; }
  bool SetDcb(const DCB& dcb);

  BOOL IsPacketMode() const { return packetMode_.load() ? TRUE : FALSE; }
  void SetPacketMode(bool on) { packetMode_ = on; }

  DWORD GetLastError() const { return lastError_.load(); }
  // The error that ended the line (its device hung up or failed: the other end of the
  // cable or of the pseudo-terminal closed, the adapter went); 0 while it works. Reads,
  // writes and waits find it; Open clears it.
  DWORD LineLost() const { return lost_.load(); }
  // The system's text for the last error, with the device path it concerns.
  CString GetLastErrorText() const;
  const std::string& DevicePath() const { return path_; }

  PacketLimits limits;
  // While waiting, the port lets its thread run one pending message.
  std::function<void()> dispatchOne;
  // Shows a message to the user (the packet refusal).
  std::function<void(const char*)> messageBox;

 private:
  int WritePlain(const BYTE* data, int length);
  int WritePacket(const BYTE* data, int length);
  // Decodes arrived bytes until want are buffered or the line has no more.
  void Pull(std::size_t want);
  int NextByte();  // -1 when none
  bool ApplyDcb(int fd, const DCB& dcb);
  bool DsrHolds(int fd) const;
  void Record(DWORD error) { lastError_ = error; }
  void Lose(DWORD error);

  std::atomic<int> fd_{-1};
  std::atomic<DWORD> lastError_{0};
  std::atomic<DWORD> lost_{0};
  std::atomic<bool> packetMode_{false};
  std::atomic<DWORD> errors_{0};
  std::atomic<bool> discardNul_{true};
  std::atomic<bool> dsrFlow_{false};
  std::string path_;
  DCB dcb_;
  TtyErrorCounts counts_;
  std::recursive_mutex txMutex_;  // a packet wait may run a message that writes again
  std::mutex rxMutex_;
  std::deque<BYTE> rx_;
  RxMarkDecoder decoder_;
};
