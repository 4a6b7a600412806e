// The marker input the program hands the nesting engine ("autonest.dxf"): the strip,
// its clearances, and each pattern's outline as a DXF block with what the engine may do
// with it, and one INSERT per copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geometry/cpoly.h"

inline constexpr const char* kNestMarkerFileName = "autonest.dxf";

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

// The file's text, lines ending with CR LF.
std::string FormatNestMarkerInput(const NestMarkerInput& in);
bool WriteNestMarkerInput(const std::string& path, const NestMarkerInput& in);
// False with a sentence in err for anything that is not a well-formed marker input.
bool ParseNestMarkerInput(std::string_view text, NestMarkerInput& out, std::string& err);
bool ReadNestMarkerInput(const std::string& path, NestMarkerInput& out, std::string& err);
