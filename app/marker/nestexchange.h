// The files through which the program and the nesting engine talk: the shared control
// record, the marker input (DXF), the work file that says what to do, and the session
// file with the placed pieces. Both sides use these types, so a change of format is
// made once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/point2d.h"

class EPattern;
class PatternList;

// ---------------------------------------------------------------- control record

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

// ---------------------------------------------------------------- marker input

inline constexpr const char* kNestMarkerFileName = "autonest.dxf";
inline constexpr const char* kNestWorkFileName = "autonest.wrk";
inline constexpr const char* kNestSessionFileName = "autonest.ses";
inline constexpr const char* kNestLogFileName = "log.100";

// One pattern of the marker input: its outline and what the engine may do with it.
struct NestBlock {
  int number = 0;       // block number, 16-bit in the file
  CPoly outline;        // closed perimeter in pattern coordinates, inches, y up
  std::string rot = "0";  // rotation step in degrees as written after "ROT:"
  int hflip = 0;
  int vflip = 0;
  int preflip = 0;
  double ltilt = 0.0;
  double rtilt = 0.0;
  int copies = 0;       // INSERT groups of the block
};

// What the marker input carries: the strip, the clearances and the patterns.
struct NestMarkerInput {
  std::string unit = "INCH";
  double scale = 1.0;
  double width = 0.0;   // across the strip
  double gap = 0.0;     // between pieces
  double tsalv = 0.0;   // top, bottom and left edge salvages
  double bsalv = 0.0;
  double lsalv = 0.0;
  double length = 0.0;  // working length of the table
  std::vector<NestBlock> blocks;
};

// "ROT:" text of a rotation constraint: 0 and 1 give "45", 2 "90", 3 "180", 4 "0";
// an unknown constraint allows no rotation ("0").
const char* NestRotText(int constraint);

// The marker input of the selected patterns of the list, in list order, numbered from
// 0; each selected pattern keeps its number as its nest number. Salvages are the edge
// spacing plus 0.003.
NestMarkerInput NestMarkerFromPatterns(PatternList& patterns, double width, double gap,
                                       double edgeSpacing, double workingLength);

// The file's text, lines ending with CR LF.
std::string FormatNestMarkerInput(const NestMarkerInput& in);
bool WriteNestMarkerInput(const std::string& path, const NestMarkerInput& in);
// False with a sentence in err for anything that is not a well-formed marker input.
bool ParseNestMarkerInput(std::string_view text, NestMarkerInput& out, std::string& err);
bool ReadNestMarkerInput(const std::string& path, NestMarkerInput& out, std::string& err);

// ---------------------------------------------------------------- work file

enum class NestAction { Draft = 971, Complete = 972, FitTable = 973 };

struct NestWork {
  NestAction action = NestAction::Complete;
  int minutes = 1;      // Complete and Fit Table
  double length = 0.0;  // Fit Table
  // Writing: the folder of every run file, ending with a separator (may be empty).
  std::string tempDir;
  // Reading: what the file names.
  std::string logPath;
  std::string markerPath;
  std::string markerDir;
  std::string sessionDir;
};

// The length as a plain decimal number of at most six significant digits.
std::string NestFormatLength(double length);
// False when a path cannot be written between double quotes.
bool FormatNestWorkFile(const NestWork& work, std::string& out);
bool WriteNestWorkFile(const std::string& path, const NestWork& work);
bool ParseNestWorkFile(std::string_view text, NestWork& out, std::string& err);
bool ReadNestWorkFile(const std::string& path, NestWork& out, std::string& err);

// ---------------------------------------------------------------- session file

// One placed piece as the engine reports it. Offsets are in centimetres (the reader
// scales them by 0.39370079), y downwards from the top edge: their sum is the top-left
// corner of the turned piece's box. Rotation in thousandths of a degree.
struct NestSessionPiece {
  int number = 0;
  double rotation = 0.0;
  int flip = 0;
  point2d offset[3];
};

struct NestSession {
  std::vector<NestSessionPiece> pieces;
  int rejected = 0;        // pieces dropped for a malformed line
  bool ended = false;      // "END_MARKER" was seen
};

inline constexpr double kNestSessionScale = 0.39370079;

bool ParseNestSession(std::string_view text, NestSession& out);
// False when the file cannot be opened or is too large to be a session.
bool ReadNestSession(const std::string& path, NestSession& out);

// Where a copy of a pattern with this perimeter (pattern coordinates) lies: reference
// point and angle (radians) on the table.
struct NestPlacement {
  point2d position;
  double angle = 0.0;
  bool vflip = false;
};
NestPlacement NestPlacementFor(const NestSessionPiece& piece, const CPoly& perimeter);

struct NestPatternPlacement {
  EPattern* pattern = nullptr;
  NestPlacement placement;
};
// The placements of the session's pieces on the patterns of the list whose nest number
// matches (16-bit compare); pieces matching none are counted in skipped.
std::vector<NestPatternPlacement> NestPlacePieces(const NestSession& session,
                                                  const PatternList& patterns,
                                                  int* skipped = nullptr);

std::string FormatNestSession(const std::vector<NestSessionPiece>& pieces);
// Writes a temporary file beside the target and renames it over the target.
bool WriteNestSession(const std::string& path, const std::vector<NestSessionPiece>& pieces);
