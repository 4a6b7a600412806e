// Gerber cutter files (".nc", ".cut", none): CGerberFile reads one into pattern pieces,
// one per N block: polylines from the knife (M14/M15) and pen (D1/D2) moves, drill holes
// (M43), names from M20 texts, and, as the limits ask, V notches, slit notches and
// corners broken out of the outlines so that notches become elements of their own.
//
// A block is at most 14 characters ended by "*", a line feed or a carriage return; a
// coordinate n is n hundredths of the file unit (inches, or metres after G71). The file
// ends with M0; a file that ends before it gives nothing.
#pragma once

#include <memory>
#include <string>

#include "exchange/gerberoptions.h"
#include "model/patternlist.h"
#include "model/units.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class EPattern;
class EPoly;
class TextCharReader;

class CGerberFile : public CStdioFile {
 public:
  static constexpr int kMaxBlock = 14;
  static constexpr int kMaxName = 254;
  static constexpr long long kAbsent = -9999;

  CGerberFile();
  ~CGerberFile() override;
  CGerberFile(const CGerberFile&) = delete;
  CGerberFile& operator=(const CGerberFile&) = delete;

  // Reads the file at path and appends its pieces to out, only once it has all been
  // read.
  void ReadPatterns(const char* path, PatternList& out);
  // The same from a stream that is already open; path names the file and the pieces.
  void ReadFrom(CFile& in, const char* path, PatternList& out);

  long GetLineCount() const;

  GerberNotchLimits limits;
  // The desktop's "Break Gerber Notches" window; none: the stored settings are used.
  static IBreakGerberNotchesDialog* NotchesDialog;

 private:
  struct Block {
    long long d = -1, g = -1, m = -1, n = -1;
    long long x = kAbsent, y = kAbsent;
    bool ignored = false;
  };
  struct Pt {
    long long x = 0, y = 0;
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
  };

  // Reads the next block's text; false at the end of the file.
  void ReadBlock(std::string& text);
  Block Parse(const std::string& text) const;
  // True when reading stops (M0).
  bool Process(const Block& b);
  void ReadName();
  void StartPiece(long long n);
  void FinishPiece(bool polylineFirst);
  void ClosePolyline(bool atFront = false);
  void NewPolyline();
  void MoveTo(long long x, long long y);
  void AddLine(point2d const& from, point2d const& to);
  point2d Inches(const Pt& p) const;

  std::unique_ptr<TextCharReader> in_;
  long lines_ = 1;
  PatternList read_;
  CString nameBase_;
  CUnits unit_;
  std::unique_ptr<EPattern> piece_;
  std::unique_ptr<EPoly> poly_;
  bool skip_ = false;
  bool toolDown_ = false;
  bool pen_ = false;
  Pt last_;
  Pt previous_;
};
