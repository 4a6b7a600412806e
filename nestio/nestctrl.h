// The control record the program and the nesting engine share: one record of 1752
// bytes at the start of the control file, read and written whole under a byte-range
// lock, with a sequence counter that tells each side whether the other wrote since.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kNstCtrlRecordSize = 1752;
inline constexpr const char* kNstCtrlFileName = "nst_ctrl.tmp";

// Status codes the engine reports.
enum NstStatus : std::int32_t {
  kNstDone = 0,
  kNstRunning = 1,
  kNstFailedRetrievingNest = 4,
  kNstConstraintsNotMet = 5,
  kNstBadNestFile = 6,
  kNstFailedSaving = 7,
  kNstImpossibleEfficiency = 8,
  kNstBestEffort = 9,
  kNstCannotReachEfficiency = 10,
  kNstStoppedByUser = 19,
  kNstWontFit = 28,
  kNstFailedRetrievingMarker = 31,
};

enum NstCommand : std::int32_t { kNstCommandNone = 0, kNstCommandAbort = 1 };

// The record at offset 0 of the control file: 1752 bytes, little-endian, field by
// field (never the struct's memory image).
struct NstCtrlRecord {
  std::int32_t pid = 0;        // 0: the program that created the file
  std::int32_t enginePid = 0;  // 4: the engine writes its own id here
  std::int32_t reserved = 0;   // 8
  std::int8_t progress = 0;    // 12: percent, written by the engine
  std::uint8_t pad[3] = {};    // 13
  std::int32_t command = 0;    // 16: NstCommand
  std::int32_t status = 0;     // 20: NstStatus
  char text[3][256] = {};      // 24, 280, 536
  std::int32_t counter = 0;    // 792: sequence counter
  std::uint8_t engine[956] = {};  // 796: the engine's own area

  void ToBytes(unsigned char* out) const;
  void FromBytes(const unsigned char* in);
  // Copies at most 255 bytes and ends the field with NUL.
  void SetText(int i, std::string_view s);
  std::string Text(int i) const;
};

// The text shown for a status code; codes without one get a sentence of their own.
std::string NstStatusText(int status);

// One side's view of a control file: its path, the counter this side last read or
// wrote, and the cause of the last failure. Each run of the engine gets a channel of
// its own (Create resets the counter), so nothing of an earlier run leaks into it.
struct NstCtrlChannel {
  enum Error {
    kNone = 0,
    kOpenFailed = 1,
    kOwnedByLiveProcess = 2,
    kShortRead = 4,
    kShortWrite = 5,
    kBadDescriptor = 6,
    // The other side held the lock: try again on the next tick.
    kLockFailed = 7,
  };
  std::string path;
  std::int32_t counter = 0;
  int lastError = kNone;
  // How long an access waits for the other side's lock; 0 tries once. The program
  // polls on its user-interface thread and never waits; the engine may.
  int lockWaitMs = 0;
};

// The control file in a folder: the folder plus "nst_ctrl.tmp", joined with the
// folder's own separator.
std::string NstCtrlPath(const std::string& folder);
// Creates (or takes over from a process that is gone) the control file in the folder,
// writes the initial record with this process's id and resets the channel. False (and
// lastError) when the folder is empty or relative, the file cannot be opened, or a
// live process owns it.
bool NstCtrlCreate(NstCtrlChannel& ch, const std::string& folder);
// Opens an existing control file (the engine's side); the counter starts from the file.
bool NstCtrlAttach(NstCtrlChannel& ch, const std::string& path);
// Deletes the file and forgets the path.
void NstCtrlRemove(NstCtrlChannel& ch);
// Reads the whole record under lock and remembers its counter: 0 or -1.
int NstCtrlRead(NstCtrlChannel& ch, NstCtrlRecord& rec);
// Stores the remembered counter plus one in the record, remembers it, writes the whole
// record under lock: 0 or -1.
int NstCtrlWrite(NstCtrlChannel& ch, NstCtrlRecord& rec);
// 1 when another writer stepped the counter since this side's last read or write,
// 0 when not, -1 on failure (the counter is not remembered).
int NstCtrlChanged(NstCtrlChannel& ch);
// Sets the command field; read, change and write happen under one lock, so nothing
// the engine wrote meanwhile is lost.
int NstCtrlSetCommand(NstCtrlChannel& ch, int command);
// Read, change and write under one lock, the counter stepped from what was read.
int NstCtrlUpdate(NstCtrlChannel& ch, const std::function<void(NstCtrlRecord&)>& change);
// Whether a process of that id exists.
bool NstProcessAlive(std::int32_t pid);
