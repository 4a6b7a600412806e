// The Lumerin device's state as the Dernwick plot dialog shows it (line, lamps, model,
// revision and memory), and the data stream the dialog sends: the start sequence and
// the spool data in blocks of 512 bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/types.h"

class CLumerinPort;

// The status word of a query: the answer's low 16 bits when it came with the answered
// bit, else all bits set.
constexpr DWORD kLumerinNoAnswer = 0xFFFFFFFFu;
DWORD QueryLumerin(CLumerinPort& port, WORD code);

// Query codes.
constexpr WORD kQueryStart = 4, kQueryModel = 13, kQueryRevision = 14, kQueryPatch = 15, kQueryMemoryHigh = 20,
               kQueryMemoryLow = 21, kQueryLamps = 35, kQueryLamps2 = 36, kQueryOnLine = 75;

// The lamp flags: lit when the bit is set.
constexpr DWORD kLampPower = 0x80, kLampReady = 0x100, kLampOnLine = 0x200, kLampError = 0x400,
                kLampInkFault = 0x800;
// The flags shown while the device is off line.
constexpr DWORD kLampsOffLine = 0x2400;

struct LumerinStatus {
  bool online = false;
  std::string model;     // the model's name, "" when the table has none
  std::string revision;  // "v5.10 r2 p7"
  std::string memory;    // "Mem: 1048576"
  DWORD flags = kLampsOffLine;
  bool operator==(const LumerinStatus&) const = default;
};

// The status refresh: query 75; on line the memory, model, revisions and lamp flags
// (off line the flags are kLampsOffLine). A query without an answer ends the refresh and
// shows the device off line: a silent device costs one wait, not eight.
LumerinStatus ReadLumerinStatus(CLumerinPort& port);
// "5.10" for model 510: the first digit, a point, the next two.
std::string LumerinVersionText(DWORD model);
// The device family's name of a model number, "" when it is none of them.
const char* LumerinModelName(DWORD model);

// Bytes per block of the stream.
constexpr std::size_t kLumerinBlockBytes = 512;

// When query 4 answers 0x55AA: the blocks "~I" and "~Z00" with the block size in five
// digits; then, whatever it answered, compression on or off.
void SendLumerinStart(CLumerinPort& port, bool compression);

enum class LumerinSendResult { sent, offLine, writeFailed, cancelled };
// The spool data in blocks of at most 512 bytes, after query 75 found the device on line
// (no data: sent). sent counts the bytes taken; cancel is looked at between blocks. A
// block the port did not take (0, or a failed request) ends the sending.
LumerinSendResult SendLumerinData(CLumerinPort& port, const BYTE* data, std::size_t size,
                                  std::atomic<std::size_t>& sent, const std::atomic<bool>& cancel);
