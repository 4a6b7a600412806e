// What the exchange readers share when they make pattern pieces from outside files.
#pragma once

#include "geometry/point2d.h"
#include "platform/cstring.h"

class CFile;
class EPattern;

namespace exchange {

// Opens the file for reading, or raises the open's own file exception with the path.
void OpenToRead(CFile& file, const char* path);

// The part of a path that names the file: after its last slash or backslash.
CString FileNamePart(const char* path);

// A number from a file as the geometry may take it: NaN becomes 0 and the infinities
// the largest finite values.
double FiniteReal(double v);
point2d FinitePoint(double x, double y);

// Moves the piece's elements so that the middle of their extent lies on the origin and
// returns that middle (the origin for a piece without elements).
point2d CenterOnElements(EPattern& piece);

// The file pieces that carry no perimeter of their own: a box around the elements.
void MakeBoxPerimeter(EPattern& piece);

}  // namespace exchange
