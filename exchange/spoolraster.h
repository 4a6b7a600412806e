// The Dernwick ink-jet device's raster of a marker table: raster lines along the table,
// 186 to the inch, each a row of dots across the material, 127.32395 to the inch, one
// bit a dot (bit 0 the least significant). The copies' outlines and the marks of their
// attached elements become straight device edges (CPointLine), and the edges are drawn,
// not filled, line after line into the spool file.
#pragma once

#include <functional>
#include <string>

#include "platform/carray.h"
#include "platform/types.h"

class CPointLine;
class CTable;
class tfm2d;

constexpr double kSpoolLinesPerInch = 186.0;
constexpr double kSpoolDotsPerInch = 127.32395;
constexpr double kSpoolBytesPerInch = 15.91549375;  // the dots per inch over 8
constexpr int kSpoolMaxLineBytes = 1146;
// The "~" that starts the device's commands never stands in a bitmap: it is sent as 0xFF.
constexpr BYTE kSpoolCommandByte = 0x7E;

// Bytes per raster line for a material of that width (inches): rounded half up, at most
// 1146, not below 0.
int SpoolLineBytes(double materialWidth);
// The last raster line for a table whose end line lies at endX (inches): rounded half
// up, plus 1 (so at least 1); the raster has lines 0 to it.
int SpoolLastLine(double endX);
// Table inches to device units: (x, y) goes to (186 x, 127.32395 (y + width)).
void SpoolTransform(double materialWidth, tfm2d& t);

// Appends an edge per pair of consecutive points of every copy's elements, and the
// edges of their attached elements, in device units; the array owns what it holds. The
// curve deviation is one raster line while the curves are made, and is put back.
void CollectSpoolEdges(CTable& table, double materialWidth, CPtrArray& edges);
void DeleteSpoolEdges(CPtrArray& edges);

// One raster line's bitmap of lineBytes bytes, handed on as it is made.
using SpoolLineSink = std::function<void(const BYTE* bitmap, int lineBytes)>;
// Lines 0 to lastLine of the edges, through an active edge list: an edge joins at its
// first line and leaves after its last, so the work is the lines plus the crossings.
// The edges are left as they are.
void RasterSpoolLines(const CPtrArray& edges, int lineBytes, int lastLine, const SpoolLineSink& sink);
// The same lines as the rule is stated: every edge still listed is looked at on every
// line, and leaves the list after its last. The reference the active edge list must
// agree with (tests and the benchmark compare them).
void RasterSpoolLinesLiteral(const CPtrArray& edges, int lineBytes, int lastLine, const SpoolLineSink& sink);

// Writes the spool file of the edges at path and deletes the edges (the array is left
// empty). False when the file cannot be made or written, or would be larger than the
// reader takes; no part of a file is left then.
bool WriteSpoolFile(const std::string& path, CPtrArray& edges, int lineBytes, int lastLine);
