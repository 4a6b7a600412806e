/*
 * Builds DXF records as text and writes them to the file. BlockLayer and Colour pick the numbers
 * an element's records carry; WriteOutline then sends the points either to WriteOutlinePoints, as
 * separate POINT records, or to WritePolyline. The functions that take a tfm2d transform the
 * points themselves; the other writers expect them already transformed.
 */
#include "entities/dxfrecord.h"

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/entity.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "geometry/tfm2d.h"
#include "platform/cformat.h"
#include "platform/file.h"

namespace dxfrec {

// The order of the tests decides: a text or point keeps its own layer whatever its plot type, and
// a perimeter element of plot type 1 goes on layer 2, not 11.
int BlockLayer(const entity& e) {
  if (dynamic_cast<const EText*>(&e)) return kText;
  if (dynamic_cast<const EPoint*>(&e)) return kDrillHoles;
  if (e.IsRoundTrip()) return kTurnPoints;
  switch (e.GetPlotType()) {
    case 1: return kCutOuts;
    case 2: return kGrainLine;
    default: return kInternalLines;  // Plot, and Cutter 2, which the format has no layer for
  }
}

int Colour(unsigned plotType) { return plotType == 0 ? 3 : static_cast<int>(plotType); }

std::string LayerGroup(int layer) { return cformat::Format("8\n%d\n", layer); }

bool IsCurved(const entity& e) {
  return e.IsCurve() || dynamic_cast<const EArc*>(&e) || dynamic_cast<const EBezier*>(&e) ||
         dynamic_cast<const EEllipse*>(&e);
}

void WritePolyline(CStdioFile& file, const CPoly& pts, int layer, int colour, bool curve,
                   const std::vector<bool>* fitted) {
  std::string text = "  0\nPOLYLINE\n  " + LayerGroup(layer) + "  66\n 1\n";
  text += cformat::Format(" 62\n%d\n", colour);
  // No closed flag is written, so an outline closes only when its last point repeats the first.
  if (curve) text += " 70\n2\n";
  for (int i = 0; i < pts.GetSize(); ++i) {
    text += "  0\nVERTEX\n  " + LayerGroup(layer);
    text += cformat::Format(" 10\n%g\n 20\n%g\n", pts[i].x, pts[i].y);
    if (fitted && static_cast<std::size_t>(i) < fitted->size() && (*fitted)[static_cast<std::size_t>(i)])
      text += " 70\n1\n";
  }
  text += "  0\nSEQEND\n";
  file.WriteString(text.c_str());
}

void WriteCurvePolyline(CStdioFile& file, const CPoly& knots, const CPoly& along, int layer, int colour) {
  // The knots in order along the points; when one is not found among them the points
  // are all given as the curve's own.
  std::vector<bool> fitted(static_cast<std::size_t>(along.GetSize()), true);
  int k = 0;
  // One pass matches the knots in order: for knots A, C, E and points A, b, C, d, E only b and d
  // stay fitted. Were E not found, k would stop at 2 and all marks would be dropped.
  for (int i = 0; i < along.GetSize() && k < knots.GetSize(); ++i)
    if (along[i] == knots[k]) {
      fitted[static_cast<std::size_t>(i)] = false;
      ++k;
    }
  if (k < knots.GetSize()) fitted.assign(fitted.size(), false);
  WritePolyline(file, along, layer, colour, true, &fitted);
}

void WriteOutline(CStdioFile& file, const tfm2d& tfm, const CPoly& pts, int layer, bool layered, bool curved,
                  int colour) {
  // The points go on untransformed, as WriteOutlinePoints applies tfm itself.
  if (layered && layer == kTurnPoints) return WriteOutlinePoints(file, tfm, pts, curved, colour);
  CPoly out(pts);
  tfm.P2P(out);
  WritePolyline(file, out, layer, colour, curved);
}

std::string PointRecord(int layer, int colour, const point2d& p) {
  return "  0\nPOINT\n  " + LayerGroup(layer) + cformat::Format(" 62\n%d\n 10\n%g\n 20\n%g\n", colour, p.x, p.y);
}

std::string ValueLine(const std::string& text) {
  std::string out(text);
  // The cast matters where char is signed: bytes from 128 up would be negative there and turn into
  // blanks.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

std::string PointText(const point2d& p) { return cformat::Format("%g %g", p.x, p.y); }

void WriteOutlinePoints(CStdioFile& file, const tfm2d& tfm, const CPoly& pts, bool curved, int colour) {
  std::string text;
  const int last = pts.GetUpperBound();
  for (int i = 0; i <= last; ++i) {
    point2d p;
    tfm.P2P(pts[i], p);
    // Four points on a curve get layers 2, 3, 3, 2; when not curved, all four get 2.
    const bool inner = i > 0 && i < last;
    text += PointRecord(inner && curved ? kCurvePoints : kTurnPoints, colour, p);
  }
  file.WriteString(text.c_str());
}

}  // namespace dxfrec
