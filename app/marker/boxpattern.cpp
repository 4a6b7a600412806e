/*
 * Turns a length and a height into a finished pattern, and a typed or scanned text into those two
 * numbers. The builder lays down the outline, adds a label when a name is given, then places the
 * pattern beside the project's own. It reads nothing but the extents of the project, and the
 * caller gets a pattern that no list holds yet.
 */
#include "app/marker/boxpattern.h"

#include <cstring>

#include "entities/epoly.h"
#include "entities/etext.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"
#include "model/project.h"
#include "platform/cformat.h"

CString BoxPatternName(double length, double height) {
  return CString(cformat::Format("%gx%g", height, length).c_str());
}

EPattern* BuildBoxPattern(const BoxPatternSpec& spec, const CProject& project) {
  const double l = spec.length;
  const double h = spec.height;
  CPoly outline;
  outline.SetSize(5);
  outline[0] = point2d(0.0, h);
  outline[1] = point2d(l, h);
  outline[2] = point2d(l, 0.0);
  outline[3] = point2d(0.0, 0.0);
  outline[4] = point2d(0.0, h);
  auto* box = new EPoly(outline);
  box->SetClosed(true);
  box->SetPlotType(spec.plotType, false);

  auto* pattern = new EPattern;
  pattern->GetEntList().AddTail(box);
  if (!spec.name.IsEmpty()) {
    auto* label = new EText(point2d(l / 2.0, h / 2.0), spec.name, spec.nameHeight, 0.0, 0.0);
    label->SetPlotType(spec.namePlotType, false);
    pattern->GetEntList().AddTail(label);
    pattern->SetName(spec.name);
  } else {
    pattern->SetName(BoxPatternName(l, h));
  }

  point2d min(0.0, 0.0), max(0.0, 0.0);
  project.MinMaxPts(min, max);
  // The position is that of the box's centre. With the project's left at 10 and its top at 50, a
  // 20 by 10 box goes to (0, 45): its right edge touches 10 and its top is at 50.
  pattern->SetPosition(point2d(min.x - l / 2.0, max.y - h / 2.0));
  pattern->SetSelected(true);
  pattern->SetClosed(true);
  pattern->MakePerim();
  pattern->GetArea();
  pattern->CenterPat();
  return pattern;
}

namespace {

void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

}  // namespace

int ParseBoxSize(const char* text, bool heightFirst, double& length, double& height) {
  if (!text) return 0;
  const char* comma = std::strchr(text, ',');
  // A comma anywhere after the first character makes the comma compulsory: "40,60" reads two
  // numbers, but "40 60,5" stops at one, because a 6 and no comma follows the blanks.
  const bool commaSeparated = comma && comma > text;
  double values[2] = {0.0, 0.0};
  int read = 0;
  const char* p = text;
  if (cformat::ScanFinite(p, values[0])) {
    read = 1;
    SkipBlanks(p);
    bool separated = true;
    if (commaSeparated) {
      separated = *p == ',';
      if (separated) ++p;
    }
    if (separated && cformat::ScanFinite(p, values[1])) read = 2;
  }
  double& first = heightFirst ? height : length;
  double& second = heightFirst ? length : height;
  if (read >= 1) first = values[0];
  if (read >= 2) second = values[1];
  return read;
}
