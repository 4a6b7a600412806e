// What the job readers share: the state kept across steps (position, line and error
// counters, tool compensation and M-code tables), the emitter each owns, the line fetch,
// the settings file and the option string the host may pass with a job.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "translator/breakrecord.h"
#include "translator/jobemitter.h"
#include "translator/profilefile.h"

class RestartState;

struct MCodeEntry {
  int m = -1;     // -1 matches no M number
  int port = -1;  // -1: the current tool
  bool down = false;
};

class JobReader {
 public:
  explicit JobReader(const char* settingsFile);
  virtual ~JobReader();
  JobReader(const JobReader&) = delete;
  JobReader& operator=(const JobReader&) = delete;

  // Translates what it can of buffer[0 .. *length); *length receives the bytes consumed.
  virtual int Step(char* buffer, int* length) = 0;
  virtual bool ReadSettings(bool optionsGiven) = 0;
  // The base keeps no compensation: 0 and true.
  virtual double GetToolComp(int tool);
  virtual bool SetToolComp(int tool, double value);
  virtual bool FeedPerSecond() const { return false; }

  bool CreateTextEmitter(TarvexHost* host);
  bool CreateNotifyEmitter(TarvexHost* host);
  void ParseOptions(const char* options);
  // Copies the next line, with its carriage return, of at most capacity - 1 bytes; a
  // longer line is cut with a carriage return in its last place and its rest skipped.
  // -9 when the step's text ends before the line does.
  int FetchLine(char* destination, int capacity);
  bool ReadMCodes(const ProfileFile& settings);
  const MCodeEntry* FindMCode(int m) const;
  void CountError(int kind);
  // A carriage return was passed.
  void PassLine();
  // The compensation a record of a whole arc shows (its tool is negated while not 0).
  virtual int CompensationMode() const { return 0; }

  // Where a command began: a command that found the break point runs again from there.
  struct CommandStart {
    int history;
    Point3 point;
    int line;
  };
  CommandStart MarkCommand() const;
  void RestartCommand(const CommandStart& mark);
  // Settles a break approach the last primitive left open; true when that was the break.
  bool SettleApproach();
  // A step that consumed nothing waits for more text; when the host can give no more (the
  // same text again), the end of the text ends its last line. Answers status.
  int NoteStep(int given, int consumed, int status);
  bool TextIsFinal(int given) const { return stalled_ && given <= stallLength_; }
  // The context's break record; a spare one for a reader stepped on its own.
  BreakRecord& Breaks() { return breakRecord ? *breakRecord : spareBreak_; }
  // A comment of the job as a remark line ("` " and the text), while comments pass through.
  void WriteRemark(const char* text, std::size_t length);

  // Position in job units after the last command.
  double x = 0, y = 0, z = 0;
  float defaultCutSpeed = 1.0f;
  int axisMode = 1;  // 2 once a z value was given
  bool inJob = false;
  std::string settingsFile;
  ProfileFile settings;  // read once, when the reader is made
  bool textEmitter = false;
  std::unique_ptr<JobEmitter> emitter;
  // The current step's text and the read cursor.
  const char* stepStart = nullptr;
  const char* stepEnd = nullptr;
  const char* cursor = nullptr;
  // The step's text is all the host has: its end ends the last line.
  bool endIsLineEnd = false;
  // Looking ahead: lines passed and errors met are not counted.
  bool quiet = false;
  int lineNumber = 1;
  int lastBlock = 0;
  int errorCount = 0;
  int firstErrorLine = -1;
  int errorThreshold = 0;
  int errorLevels[100];
  std::vector<std::pair<int, double>> toolComp;
  std::vector<MCodeEntry> mcodes;
  BreakRecord* breakRecord = nullptr;
  RestartState* restart = nullptr;
  // 0 slew, 1 machine; 2 until the first mode is written.
  int measureMode = 2;
  int unitCode = 0;
  // Compensation records (previous, target, next: x, y, angle, sine, cosine, length),
  // captured and restored with a restart.
  double comp[3][6] = {};
  EstimateSettings estimate;

 protected:
  // The compensation table of the readers that keep one: tool number -> value.
  double TableComp(int tool) const;
  void StoreComp(int tool, double value);

 private:
  BreakRecord spareBreak_;
  LineText remark_;
  bool stalled_ = false;
  int stallLength_ = 0;
};
