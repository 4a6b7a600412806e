/*
 * Turns each pair of distances into a point by solving a triangle, with A at the origin and the
 * baseline along the x axis. ReadPattern opens and reads a file through Read, then hands over the
 * result; ReadFrom does the work, for Read as well as for a stream already open. There ScanLengths
 * picks the numbers out of a line, ToInches converts them, and Triangle supplies the angle that
 * places the point. The units word has to come first, since it settles how many numbers make up a
 * length. The finished pattern waits in pattern_ until it is taken.
 */
#include "exchange/ablinefile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "entities/eline.h"
#include "entities/epoly.h"
#include "exchange/dxflines.h"
#include "exchange/readerstrings.h"
#include "exchange/readerutil.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"

namespace {

constexpr double kInchesPerMeter = 39.37;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

const char* SkipBlanks(const char* p) {
  while (*p && IsBlank(*p)) ++p;
  return p;
}

// The numbers of one line as the C library's scanning would take them: in feet and
// inches each length is "feet , inches". Returns how many numbers were read, and sets
// extra when a further item follows them.
int ScanLengths(const std::string& line, bool feetInches, int want, double* out, bool& extra) {
  const char* p = line.c_str();
  extra = false;
  for (int i = 0; i < want; ++i) {
    // At odd indexes an inches value is due and needs a comma before it: "5 , 6 4 , 0" gives 5, 6,
    // 4 and 0, while a bare "5" stops with a count of 1.
    if (feetInches && i % 2 == 1) {
      p = SkipBlanks(p);
      if (*p != ',') return i;
      ++p;
    }
    const char* start = SkipBlanks(p);
    const char* end = nullptr;
    const double v = cformat::ToDouble(start, &end);
    if (end == start) return i;
    out[i] = exchange::FiniteReal(v);
    p = end;
  }
  extra = *SkipBlanks(p) != '\0';
  return want;
}

// v points to the first number of a length; v[1] is read only in feet and inches. 5 feet 6 inches
// gives 66, and 2 metres give 78.74.
double ToInches(CABLineFile::Unit unit, const double* v) {
  switch (unit) {
    case CABLineFile::FEET:
      return v[0] * 12.0;
    case CABLineFile::FEET_INCHES:
      return v[0] * 12.0 + v[1];
    case CABLineFile::METERS:
      return v[0] * kInchesPerMeter;
    default:
      return v[0];
  }
}

bool StartsNoCase(const std::string& word, const char* prefix) {
  return strncasecmp(word.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

CABLineFile::CABLineFile() = default;

CABLineFile::~CABLineFile() = default;

EPattern* CABLineFile::ReadPattern(const char* path) {
  Read(path);
  return TakePattern();
}

void CABLineFile::Read(const char* path) {
  exchange::OpenToRead(*this, path);
  ReadFrom(*this, path);
  Close();
}

void CABLineFile::ReadFrom(CFile& in, const char* path) {
  SetFilePath(path);
  // Dropping the old pattern first means that a read that fails leaves none to take, as pattern_
  // is filled only in the last step.
  pattern_.reset();
  lineCount_ = 0;
  DxfLineReader lines(in);
  std::string line;
  auto next = [&] {
    const bool any = lines.ReadLine(line, kLinePiece);
    if (any) ++lineCount_;
    return any;
  };

  auto pattern = std::make_unique<EPattern>();
  pattern->SetName(exchange::FileNamePart(path));

  next();
  const char* w = SkipBlanks(line.c_str());
  const std::string word(w, std::strcspn(w, " \t\n\r\f\v"));
  Unit unit;
  if (strcasecmp(word.c_str(), "INCH") == 0 || strcasecmp(word.c_str(), "INCHES") == 0)
    unit = INCHES;
  else if (StartsNoCase(word, "FEETINCH"))
    unit = FEET_INCHES;
  else if (strcasecmp(word.c_str(), "FEET") == 0)
    unit = FEET;
  else if (StartsNoCase(word, "METER"))
    unit = METERS;
  else
    FailRead(IDS_ABL_UNKNOWN_UNITS, path);
  const bool feetInches = unit == FEET_INCHES;
  const int perLength = feetInches ? 2 : 1;

  double v[4];
  bool extra;
  next();
  if (ScanLengths(line, feetInches, perLength, v, extra) != perLength)
    FailRead(IDS_ABL_MISSING_AB, path);
  const double ab = ToInches(unit, v);

  CPoly outline;
  while (next()) {
    if (*SkipBlanks(line.c_str()) == '\0') continue;
    const int want = 2 * perLength;
    if (ScanLengths(line, feetInches, want, v, extra) != want) FailRead(IDS_ABL_BAD_NUMBER, path);
    const double a = ToInches(unit, v);
    const double b = ToInches(unit, v + perLength);
    // The angle at A, between the baseline and the way to the point.
    double atA, atB, atPoint;
    Triangle(b, a, ab, &atA, &atB, &atPoint);
    // Negating the angle mirrors the point across the baseline: with ab 5, a 3 and b 4 the cosine
    // at A is 0.6, so (1.8, 2.4) becomes (1.8, -2.4).
    if (extra) atA = -atA;
    outline.Add(point2d(a * std::cos(atA), a * std::sin(atA)));
  }

  auto* baseline = new ELine(point2d(0.0, 0.0), point2d(ab, 0.0));
  baseline->SetPlotType(2, false);
  pattern->GetEntList().AddTail(baseline);
  pattern->GetEntList().AddTail(new EPoly(outline));
  pattern->SetPosition(exchange::CenterOnElements(*pattern));
  exchange::MakeBoxPerimeter(*pattern);
  pattern_ = std::move(pattern);
}
