// The round trip of the exchange readers' targets: what an import hands over (through
// the import's own hand-over) is saved as a project and opened again, twice; the
// patterns must come back as the import showed them, or the input is a finding.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "exchange/imports.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/table.h"
#include "platform/exceptions.h"

namespace importround {

// What a user sees of a pattern: its elements' kinds, point counts and boxes, its
// outline's point count and area, its box.
struct ElementShape {
  unsigned kind = 0;
  int points = 0;
  point2d min, max;
};

struct PatternShape {
  std::vector<ElementShape> elements;
  int perimPoints = 0;
  double area = 0.0;
  point2d min, max;
};

struct ProjectShape {
  std::vector<PatternShape> patterns;
  std::vector<int> copiesPerTable;  // every table of every material, in order
};

inline PatternShape ShapeOf(const EPattern& p) {
  PatternShape s;
  for (POSITION pos = p.GetEntList().GetHeadPosition(); pos;) {
    const entity* e = p.GetEntList().GetNextEntity(pos);
    if (!e) continue;
    ElementShape es;
    es.kind = e->GetEntType();
    es.points = e->GetSize();
    e->MinMaxPts(es.min, es.max);
    s.elements.push_back(es);
  }
  CPoly perim = p.GetPerim();
  s.perimPoints = perim.GetSize();
  s.area = perim.CalcArea();
  p.MinMaxPts(s.min, s.max);
  return s;
}

inline std::vector<PatternShape> ShapeOf(const PatternList& list) {
  std::vector<PatternShape> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const auto* p = static_cast<const EPattern*>(list.GetNext(pos));
    if (p) out.push_back(ShapeOf(*p));
  }
  return out;
}

inline ProjectShape ShapeOf(const CProject& project) {
  ProjectShape s;
  s.patterns = ShapeOf(project.m_Patterns);
  for (POSITION pos = project.m_Materials.GetHeadPosition(); pos;) {
    const auto* m = static_cast<const Material*>(project.m_Materials.GetNext(pos));
    for (int i = 0; m && i < m->m_Tables.GetSize(); ++i)
      s.copiesPerTable.push_back(m->m_Tables[i] ? m->m_Tables[i]->GetCopyList().GetCount() : -1);
  }
  return s;
}

// Equal within the rounding of a turn there and back (an arc reversed twice), or both
// undefined.
inline bool Same(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= 1e-9 * (1.0 + std::fabs(a));
}
inline bool Same(const point2d& a, const point2d& b) { return Same(a.x, b.x) && Same(a.y, b.y); }

inline bool Same(const PatternShape& a, const PatternShape& b, double areaTol) {
  if (a.elements.size() != b.elements.size() || a.perimPoints != b.perimPoints) return false;
  for (std::size_t i = 0; i < a.elements.size(); ++i) {
    const ElementShape& x = a.elements[i];
    const ElementShape& y = b.elements[i];
    if (x.kind != y.kind || x.points != y.points || !Same(x.min, y.min) || !Same(x.max, y.max)) return false;
  }
  if (!(std::fabs(a.area - b.area) <= areaTol * (1.0 + std::fabs(a.area))) && !Same(a.area, b.area)) return false;
  return Same(a.min, b.min) && Same(a.max, b.max);
}

inline bool Same(const std::vector<PatternShape>& a, const std::vector<PatternShape>& b, double areaTol = 1e-9) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i], areaTol)) return false;
  return true;
}

inline bool Same(const ProjectShape& a, const ProjectShape& b) {
  return a.copiesPerTable == b.copiesPerTable && Same(a.patterns, b.patterns);
}

// QM_FUZZ_SHOW=1 prints the shapes compared, to read a finding.
inline void Show(const char* what, const ProjectShape& s) {
  if (!std::getenv("QM_FUZZ_SHOW")) return;
  std::fprintf(stderr, "%s: %zu patterns, tables", what, s.patterns.size());
  for (int n : s.copiesPerTable) std::fprintf(stderr, " %d", n);
  std::fprintf(stderr, "\n");
  for (const PatternShape& p : s.patterns) {
    std::fprintf(stderr, "  pattern perim %d area %.17g box (%.17g %.17g)-(%.17g %.17g)\n", p.perimPoints, p.area,
                 p.min.x, p.min.y, p.max.x, p.max.y);
    for (const ElementShape& e : p.elements)
      std::fprintf(stderr, "    kind %u points %d box (%.17g %.17g)-(%.17g %.17g)\n", e.kind, e.points, e.min.x,
                   e.min.y, e.max.x, e.max.y);
  }
}

// Saved and opened as a user would: a project file in memory.
inline void SaveAndOpen(CProject& project) {
  CProject back(false);
  OpenProjectFromBytes(SaveProjectToBytes(project), back, false);
  project.Swap(back);
}

// Two rounds; a refusal by the writer (a count beyond its field) is reported to the
// user at the save and is no finding, anything else that differs is.
inline void SaveTwiceAndCompare(CProject& project) {
  const ProjectShape shown = ShapeOf(project);
  Show("imported", shown);
  for (int round = 0; round < 2; ++round) {
    try {
      SaveAndOpen(project);
    } catch (const CArchiveException& e) {
      if (e.m_cause == CArchiveException::tooLarge) return;
      std::abort();  // what was saved does not open
    } catch (const std::bad_alloc&) {
      return;
    }
    const ProjectShape back = ShapeOf(project);
    if (!Same(back, shown)) {
      Show("opened", back);
      std::abort();
    }
  }
}

// The patterns a reader gave, through the import's hand-over, then the rounds.
// Consumes read.
inline void Run(PatternList& read, const char* path) {
  PatternList shown;
  CString message;
  if (HandOverImported(read, shown, path, message) != ImportResult::ok) {
    if (!read.IsEmpty() || !shown.IsEmpty() || message.IsEmpty()) std::abort();
    return;  // refused at import, with its message
  }
  CProject project(false);
  while (!shown.IsEmpty()) project.m_Patterns.AddTail(shown.RemoveHead());
  SaveTwiceAndCompare(project);
}

// A whole project (a nest file), normalised as its open does.
inline void RunProject(CProject& project, const char* path) {
  CString message;
  if (!NormaliseAsSaved(project, path, message)) {
    if (message.IsEmpty()) std::abort();
    return;
  }
  SaveTwiceAndCompare(project);
}

}  // namespace importround
