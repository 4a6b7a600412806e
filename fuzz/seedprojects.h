// Small projects the file-reader targets start from: every element kind, the attached
// kinds on them, a material with copies, and the sample shirt.
#pragma once

#include "entities/buttons.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/erect.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/ellipse.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"

namespace seedprojects {

// A closed square of seamed lines, notches and a button row on its first edge.
inline EPattern* Square(const char* name, double w) {
  CEntityList list;
  const point2d c[4] = {{0, 0}, {w, 0}, {w, w}, {0, w}};
  for (int i = 0; i < 4; ++i) {
    auto* l = new ELine(c[i], c[(i + 1) % 4]);
    l->CreateSeam(0.25, 0);
    if (i == 0) {
      l->GetDynEntList().AddTail(new ENotch(w / 3, l));
      l->GetDynEntList().AddTail(new EButtons(2, l));
    }
    if (i == 1) {
      auto* g = new GRInfoEnd;
      g->Update(l);
      l->GetDynEntList().AddTail(g);
    }
    list.AddTail(l);
  }
  auto* p = new EPattern(list);
  POSITION last = nullptr;
  if (p->OrderPerimeter(last)) {
    p->SetClosed(true);
    p->MakePerim();
  }
  p->SetName(name);
  return p;
}

// One element of every kind, loose (an open piece).
inline EPattern* EveryKind() {
  CEntityList list;
  list.AddTail(new EPoint(1, 1));
  list.AddTail(new ELine(point2d(0, 0), point2d(2, 0)));
  list.AddTail(new EArc(point2d(0, 0), point2d(2, 0), 0.5));
  CPoly pts;
  for (point2d q : {point2d(0, 0), point2d(1, 1), point2d(2, 0), point2d(3, 1)}) pts.Add(q);
  auto* curve = new EPoly(pts);
  curve->SetCurve(true);
  curve->GetDynEntList().AddTail(new ENotch(1.0, curve));
  list.AddTail(curve);
  list.AddTail(new EPoly(pts));
  list.AddTail(new ERect(point2d(0, 0), point2d(1, 2)));
  list.AddTail(new EBezier(point2d(0, 0), point2d(3, 2)));
  list.AddTail(new EEllipse(ellipse(point2d(1, 1), 2, 1, 0.3, 0)));
  auto* text = new EText;
  text->SetText("Front");
  list.AddTail(text);
  auto* p = new EPattern(list);
  p->SetName("Kinds");
  return p;
}

// Patterns, one material of two tables and copies on both.
inline void Build(CProject& project) {
  EPattern* a = Square("A", 2);
  EPattern* b = Square("B", 3);
  project.m_Patterns.AddTail(a);
  project.m_Patterns.AddTail(b);
  project.m_Patterns.AddTail(EveryKind());
  auto* m = new Material;
  m->m_Name = "Denim";
  m->m_Tables.Add(new CTable);
  project.m_Materials.AddMaterial(m);
  for (int t = 0; t < m->m_Tables.GetSize(); ++t) {
    CTable& table = *m->m_Tables[t];
    table.AddCopy(new Copy(point2d(1, -3), angle(0.0), a, false));
    table.AddCopy(new Copy(point2d(5, -4), angle(1.5), b, false));
  }
  project.SetCurMaterialIndex(0);
}

}  // namespace seedprojects
