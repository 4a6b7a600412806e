// The NC job reader: G-code blocks become emitter calls (lines, arcs and helices, 3-D
// arcs, splines, tools, feeds, ports, drilling), with cutter radius compensation worked
// out by looking ahead at the next move. Nothing runs before the job-start code M90.
#pragma once

#include "translator/breakrecord.h"
#include "translator/jobreader.h"

class NcJobReader : public JobReader {
 public:
  explicit NcJobReader(const char* settingsFile, bool optionsGiven);

  int Step(char* buffer, int* length) override;
  bool ReadSettings(bool optionsGiven) override;
  double GetToolComp(int tool) override { return TableComp(tool); }
  bool SetToolComp(int tool, double value) override;
  bool FeedPerSecond() const override { return feedPerSecond; }
  int CompensationMode() const override { return compState; }

  // One block's words: at most ten, the first of a repeated letter counts.
  struct Words {
    struct Word {
      char letter;
      float value;
      int integer;
    };
    Word w[10];
    int count = 0;
    const char* text = nullptr;  // the 'C' word: the rest of the block
    std::size_t textLength = 0;
    const Word* Find(char letter) const;
  };
  static void ParseWords(const char* line, const char* end, const char* letters, bool integers, bool dAsQ,
                         Words& out);

  int incremental = 0;
  int absoluteCentres = 0;
  bool feedPerSecond = false;
  bool compOverride = false;
  // 2 XY (G17), 1 XZ (G18), 0 YZ (G19). XY until a job says otherwise, as NC controls
  // power up: arcs with a Z word then turn about Z and compensation follows arcs.
  int plane = 2;
  int modal = -2;  // the last motion code; -2 none
  int gclass[100] = {};
  // Compensation: 0 off, 1 on, 2 the next segment is known, 3 it ends after this move.
  int compState = 0;
  double compValue = 0, d1 = 0, d2 = 0;
  bool lengthComp = false;
  bool reverseFlag = false;  // G74/G75, kept for the record
  bool splineStarted = false;
  int splineCount = 0;
  int splineEndType = 0;
  double splineEnds[4] = {};
  double spline[200] = {};
  bool mcodeSent = false;

 private:
  enum { kEnd = 9, kHandled = 1, kCode = 0, kContinue = -1000 };
  int ReadCode(bool lookAhead, int* code);
  void Comment(const char* text, bool lookAhead);
  int RunCommand();
  int Execute(int code);
  int Move(int code);
  int ArcBlock(int code);
  int Arc3Block();
  int SplineBlock(int code);
  int SetPosition();
  int Compensate(int code);
  int MCode(int n);
  int Offset(double tx, double ty, int modalAfter, double* dx, double* dy);
  int LookAhead(double tx, double ty, int modalAfter);
  double Corner() const;

  char line_[128];
  const char* lineEnd_ = line_;
  char ahead_[128];
  const char* codeStart_ = nullptr;
  int lineAtCode_ = 1;
};
