// What the job readers share: the state kept across steps (position, line and error
// counters, tool compensation and M-code tables), the emitter each owns, the line fetch,
// the settings file and the option string the host may pass with a job.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "translator/jobemitter.h"
#include "translator/profilefile.h"

class BreakRecord;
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
};
