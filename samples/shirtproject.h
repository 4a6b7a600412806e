// The sample marker project "shirt.pat": the pieces of a plain shirt (front, back,
// sleeve, collar, cuff) with seams and notches, laid out on one table of one material.
// The build writes it with mksample; a model test rebuilds it and compares the bytes
// with the copy kept in samples/, so the two never drift apart.
#pragma once

#include <initializer_list>
#include <memory>

#include "entities/entitylist.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/revision.h"
#include "model/table.h"

namespace shirt {

constexpr double kSeam = 0.5;
constexpr double kHem = 1.0;

// A piece's outline under construction, in inches with y upwards.
class Outline {
 public:
  // A straight edge with its seam allowance; notches at the given distances from its start.
  Outline& Line(point2d a, point2d b, double seam, std::initializer_list<double> notches = {}) {
    auto* e = new ELine(a, b);
    Finish(e, seam, notches);
    return *this;
  }
  // A smooth edge through the points.
  Outline& Curve(std::initializer_list<point2d> pts, double seam, std::initializer_list<double> notches = {}) {
    CPoly poly;
    for (const point2d& p : pts) poly.Add(p);
    auto* e = new EPoly(poly);
    e->SetCurve(true);
    Finish(e, seam, notches);
    return *this;
  }
  CEntityList& Elements() { return list_; }

 private:
  void Finish(entity* e, double seam, std::initializer_list<double> notches) {
    if (seam > 0) e->CreateSeam(seam, 0);
    for (double d : notches) e->GetDynEntList().AddTail(new ENotch(d, e));
    list_.AddTail(e);
  }
  CEntityList list_;
};

inline EPattern* Piece(Outline& outline, const char* name, int copiesRequired, point2d position) {
  auto* p = new EPattern(outline.Elements());
  // The edges meet end to end: order them into the closed cut line.
  POSITION last = nullptr;
  if (p->OrderPerimeter(last)) {
    p->SetClosed(true);
    p->MakePerim();
  }
  p->SetName(name);
  p->SetCopiesRequired(copiesRequired);
  p->SetPosition(position);
  p->SetRotConstraint(3);  // the grain line allows a half turn only
  p->SetRotStep(180.0f);
  // A fixed revision stamp keeps the file the same from build to build.
  auto* rev = new CRevisionInfo;
  rev->SetVersion(1);
  rev->SetTime(946684800);  // 2000-01-01 00:00 UTC
  rev->SetUser("Quillomar");
  rev->SetComment("Sample");
  p->GetRevisionList().AddTail(rev);
  return p;
}

inline EPattern* Front() {
  Outline o;
  o.Line({0, 0}, {12, 0}, kHem)
      .Line({12, 0}, {12, 19}, kSeam, {9.0})
      .Curve({{12, 19}, {10.6, 21}, {9.9, 24.5}, {9.5, 28}}, kSeam, {3.0})
      .Line({9.5, 28}, {4, 29.5}, kSeam)
      .Curve({{4, 29.5}, {3.2, 27.4}, {1.6, 26.3}, {0, 26}}, kSeam)
      .Line({0, 26}, {0, 0}, kSeam);
  return Piece(o, "Front", 2, {0, 0});
}

inline EPattern* Back() {
  Outline o;
  o.Line({0, 0}, {24, 0}, kHem)
      .Line({24, 0}, {24, 19}, kSeam, {9.0})
      .Curve({{24, 19}, {22.4, 21}, {21.8, 24.5}, {21.5, 28}}, kSeam, {4.0})
      .Line({21.5, 28}, {16, 29.5}, kSeam)
      .Curve({{16, 29.5}, {14, 29}, {12, 28.9}, {10, 29}, {8, 29.5}}, kSeam, {4.0})
      .Line({8, 29.5}, {2.5, 28}, kSeam)
      .Curve({{2.5, 28}, {2.2, 24.5}, {1.6, 21}, {0, 19}}, kSeam)
      .Line({0, 19}, {0, 0}, kSeam, {10.0});
  return Piece(o, "Back", 1, {16, 0});
}

inline EPattern* Sleeve() {
  Outline o;
  o.Line({3, 0}, {17, 0}, kSeam, {3.5})
      .Line({17, 0}, {20, 19}, kSeam)
      .Curve({{20, 19}, {16.5, 22.5}, {10, 25}, {3.5, 22.5}, {0, 19}}, kSeam, {8.0, 19.0})
      .Line({0, 19}, {3, 0}, kSeam);
  return Piece(o, "Sleeve", 2, {44, 0});
}

inline EPattern* Collar() {
  Outline o;
  o.Line({0, 0}, {16, 0}, kSeam, {8.0})
      .Line({16, 0}, {16, 2.5}, kSeam)
      .Curve({{16, 2.5}, {12, 3.3}, {8, 3.5}, {4, 3.3}, {0, 2.5}}, kSeam)
      .Line({0, 2.5}, {0, 0}, kSeam);
  return Piece(o, "Collar", 2, {0, 34});
}

inline EPattern* Cuff() {
  Outline o;
  o.Line({0, 0}, {10, 0}, kSeam, {5.0})
      .Line({10, 0}, {10, 2.5}, kSeam)
      .Line({10, 2.5}, {0, 2.5}, kSeam)
      .Line({0, 2.5}, {0, 0}, kSeam);
  return Piece(o, "Cuff", 2, {20, 34});
}

// Places a copy of the pattern on the table; a flipped one is its mirror image (the
// left front beside the right).
inline Copy* Place(CTable& table, EPattern* pattern, point2d at, bool hflip = false, double rads = 0.0,
                   int group = 0) {
  auto* c = new Copy(at, angle(rads), pattern, false);
  c->SetHFlip(hflip);
  c->SetGroup(group);
  table.AddCopy(c);
  return c;
}

// Fills an empty project with the shirt.
inline void Build(CProject& project) {
  EPattern* front = Front();
  EPattern* back = Back();
  EPattern* sleeve = Sleeve();
  EPattern* collar = Collar();
  EPattern* cuff = Cuff();
  for (EPattern* p : {front, back, sleeve, collar, cuff}) project.m_Patterns.AddTail(p);

  auto* material = new Material;
  material->m_Name = "Shirting";
  material->SetColor(RGB(214, 228, 240), false);
  material->m_Width = 60.0;
  project.m_Materials.AddMaterial(material);
  CTable& table = *material->GetCurTable();
  table.SetName("Marker 1");

  // Along the table x runs from 0, across it y from 0 down to minus the width. A
  // horizontally flipped copy is the mirror image below its position (the left front
  // beside the right, hem up).
  Place(table, back, {1.0, -30.75});
  Place(table, front, {26.5, -30.75}, false, 0.0, 1);
  Place(table, front, {40.0, -1.5}, true, 0.0, 1);
  Place(table, sleeve, {26.5, -58.75}, false, 0.0, 2);
  Place(table, sleeve, {48.0, -33.5}, true, 0.0, 2);
  Place(table, collar, {1.0, -36.5});
  Place(table, collar, {1.0, -42.0});
  Place(table, cuff, {1.0, -46.5});
  Place(table, cuff, {12.5, -46.5});
  project.SetCurMaterialIndex(0);
}

}  // namespace shirt
