// The object behind a translator handle: one job's reader (which owns its emitter), its
// break record and restart state, and the mode the host asked for.
#pragma once

#include <memory>
#include <string>

#include "translator/breakrecord.h"
#include "translator/jobreader.h"
#include "translator/restartstate.h"
#include "translator/tarvex.h"

struct TarvexContext {
  ~TarvexContext();

  // The mode bits: bit 0 whole arcs, bits 1-3 report mask, bit 6 estimate per tool,
  // bit 7 first hit, bit 8 output off.
  void DecodeMode(unsigned mode);
  void ApplyMode();
  double GetSetInfo(int code, double value);
  double RestartOutput(int flags);
  JobEmitter* Emitter() const { return reader ? reader->emitter.get() : nullptr; }

  std::unique_ptr<BreakRecord> breakRecord;
  std::unique_ptr<RestartState> restart;
  std::unique_ptr<JobReader> reader;  // last: its emitter reaches the two above to the end
  bool firstHit = false;
  int fileType = 0;
  int settingsSource = TARVEX_SOURCE_RECORDS;
  std::string settingsFile;
  std::string options;
  bool hasOptions = false;
  bool outputOn = true;
  bool wholeArcs = false;
  int reportMask = 0;
  bool estimatePerTool = false;
  double resolution = 0.001;
  TarvexHost* host = nullptr;
};

// Opens the reader a file type names; null for a type this library does not translate.
std::unique_ptr<JobReader> MakeJobReader(int fileType, const char* settingsFile, bool optionsGiven);
