/*
 * Opens outside files and fits what they hold to the pattern geometry. Numbers are brought into
 * the finite range, and pieces are centred on the origin or given a box perimeter. An open that
 * fails is raised as an exception.
 */
#include "exchange/readerutil.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "model/epattern.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace exchange {

void OpenToRead(CFile& file, const char* path) {
  int err = 0;
  if (!file.Open(path, CFile::modeRead, &err))
    throw CFileException(CFileException::ErrnoToCause(err), err, path);
}

CString FileNamePart(const char* path) {
  const char* p = path ? path : "";
  const char* slash = std::strrchr(p, '/');
  const char* back = std::strrchr(p, '\\');
  const char* cut = slash > back ? slash : back;
  return CString(cut ? cut + 1 : p);
}

double FiniteReal(double v) {
  // NaN compares false with both limits, so without this test it would pass through unchanged.
  if (std::isnan(v)) return 0.0;
  constexpr double kMax = std::numeric_limits<double>::max();
  if (v > kMax) return kMax;
  if (v < -kMax) return -kMax;
  return v;
}

point2d FinitePoint(double x, double y) { return point2d(FiniteReal(x), FiniteReal(y)); }

point2d CenterOnElements(EPattern& piece) {
  if (piece.GetEntList().IsEmpty()) return point2d(0.0, 0.0);
  point2d min(0.0, 0.0), max(0.0, 0.0);
  piece.GetEntList().MinMaxPts(min, max, false);
  // Taken before CenterPat moves the elements; afterwards the old middle could not be read from
  // them.
  const point2d middle = min.Center(max);
  piece.CenterPat();
  return middle;
}

void MakeBoxPerimeter(EPattern& piece) {
  piece.SetClosed(false);
  piece.SetFlag3(false);
  piece.MakePerim();
  piece.SetRadius();
}

}  // namespace exchange
