// HP-GL plot files (".plt"): CHpglFile reads one into a single pattern. Pen-down moves
// become polylines, arcs and circles arcs, labels texts; the pen number gives each
// element's plot type (pen 1 Plot, pen 2 Cutter 1, others Reference).
//
// Coordinates are plotter units, 1016 to the inch; each PG moves the next page 15
// inches up. Mnemonics are two letters, either case; characters between commands are
// skipped, and once any has been the reader no longer refuses stray characters.
#pragma once

#include <memory>

#include "geometry/point2d.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class EPattern;
class EPoly;
class TextCharReader;
class entity;

class CHpglFile {
 public:
  // The mnemonics known, sorted; the index of one not known.
  static constexpr int kUnknown = 87;
  // The longest label and the longest number text taken.
  static constexpr int kMaxLabel = 254;
  static constexpr int kMaxNumber = 400;

  CHpglFile();
  ~CHpglFile();
  CHpglFile(const CHpglFile&) = delete;
  CHpglFile& operator=(const CHpglFile&) = delete;

  // Reads the file at path; the new pattern then belongs to the caller. A file that
  // cannot be opened raises the open's file exception.
  EPattern* ReadPattern(const char* path);
  // The same from a stream that is already open; path names the file and the pattern.
  EPattern* ReadFrom(CFile& in, const char* path);

  long GetLineCount() const;
  // The index of a two-letter mnemonic in the table (1 to 86), kUnknown when absent.
  static int Lookup(const char* mnemonic);

 private:
  enum class Params { unknown, follow, ended };

  bool ReadMnemonic(char out[2]);
  // A number of the current command's parameters; false when there is none.
  bool Number(double& v);
  bool Pair(point2d& p);
  point2d ToInches(double x, double y) const;
  void Run(int index);

  void Polyline(int index);
  void AbsoluteMove();
  void Arc();
  void Circle();
  void Label();
  void Direction();
  void Terminator();
  void AddPoint(EPoly& poly, point2d const& p);

  std::unique_ptr<TextCharReader> in_;
  CString path_;
  std::unique_ptr<EPattern> pattern_;
  long lines_ = 1;

  point2d pen_;
  point2d lastAdded_;
  point2d prevPen_;
  bool penDown_ = false;
  bool relative_ = false;
  Params params_ = Params::unknown;
  int terminator_ = 3;
  int page_ = 0;
  bool lenient_ = false;
  bool continuation_ = false;
  // The element of the current command: new (owned here until the pattern takes it)
  // or the previous command's polyline continued.
  std::unique_ptr<entity> fresh_;
  entity* made_ = nullptr;
  entity* previous_ = nullptr;     // the previous command's, the pattern's
  entity* lastElement_ = nullptr;  // the element most recently added to the pattern
  int prevIndex_ = 0;
  int penNumber_ = 1;
  double textHeight_ = 0.0;
  double textDir_ = 0.0;
};
