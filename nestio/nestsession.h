// The session file ("autonest.ses") in which the nesting engine reports the placed
// pieces, and where the program lays a copy of each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/point2d.h"

inline constexpr const char* kNestSessionFileName = "autonest.ses";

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

std::string FormatNestSession(const std::vector<NestSessionPiece>& pieces);
// Writes a temporary file beside the target and renames it over the target.
bool WriteNestSession(const std::string& path, const std::vector<NestSessionPiece>& pieces);
