// The HP-GL job reader: two-letter commands with comma-separated numbers in plotter units,
// and the Z extensions of cutting tables, become emitter calls. Coordinates are divided by
// the settings file's resolutions; pens 1 to 8 choose tools through the pen table.
#pragma once

#include "translator/jobreader.h"

class HpglJobReader : public JobReader {
 public:
  // Mnemonic codes.
  enum Code {
    kPA, kPD, kPR, kPU, kSF, kVS, kAR, kAA, kCI, kEA, kER, kEW, kIN, kSP, kDF, kZA, kZR, kZU, kZD,
    kZS, kZZ, kOT, kUnknown = 23, kTC, kOH, kOA, kOI, kOE, kIP, kSC, kZO, kZW, kZX
  };
  // The code of a two-letter mnemonic; kUnknown for any other pair.
  static int Mnemonic(char first, char second);

  explicit HpglJobReader(const char* settingsFile);

  int Step(char* buffer, int* length) override;
  bool ReadSettings(bool optionsGiven) override;

  int pens[8] = {};
  double xyResolution = 1021.0;
  double zResolution = 1.0;
  int relative = 0;
  int currentTool = 1;
  int lastCommand = kIN;

 private:
  enum Outcome { kFailed, kDone, kBreak, kBreakInList };
  // A point list that a line end after a comma carries on into the next step.
  struct OpenList {
    int code = -1;  // kPA or kPR; -1 none
    double values[3] = {};
    int count = 0;
    Point3 before;
  };

  int ReadMnemonic();
  void Comment();
  bool ReadReal(double* v, bool* comma);
  bool ReadInt(int* v);
  int Execute(int code);
  int PenCommand(int code);
  int Plot(int code, bool carriedOn);
  void PlotTuple(int code, const double* values, int count);
  int ArcCommand(int code);
  int Circle();
  int ToolSelect();
  int FeedCommand(int code);
  int ZCommand(int code);
  Point3 CurrentPoint() const;
  void ResetForNewJob();
  void Pass();  // one character, counting line ends
  void PassSeparators();
  void SkipCommand();
  void SkipParameters();

  OpenList open_;
};
