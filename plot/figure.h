// Figures: the elements of one placed copy grouped into what the cutter travels in one
// go (a closed outline, or a chain of elements end to start), and the order the figures
// are cut in: open chains by nearest end, then closed outlines by area with whatever
// lies inside an outline cut before it, each entered at its element nearest the head.
#pragma once

#include <memory>
#include <vector>

#include "entities/entitylist.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"

class Plotter;

// A figure holds its elements but does not own them.
class CFigure : public CEntityList {
 public:
  // The elements at the positions of source, in order.
  CFigure(Plotter* plotter, const CEntityList& source, const CPtrArray& positions, bool closed);
  CFigure(Plotter* plotter, entity* e, bool closed);
  CFigure(const CFigure&) = delete;
  CFigure& operator=(const CFigure&) = delete;
  ~CFigure() override;

  // The distance from p to where the figure would be entered. A closed figure is
  // turned to begin at its element whose start is nearest p; an open one is reversed
  // when reversal is allowed and its end is strictly nearer.
  double Distance(const point2d& p, bool reverse);
  // An open figure end to start: the elements in reverse order, each reversed, their
  // notches keeping their sides.
  void Reverse();
  // The end after the figure was placed: its last element's end.
  void RefreshEnd();
  // Puts other's elements at the head of this figure's list, in their order.
  void Absorb(CFigure& other);

  Plotter* m_pPlotter;
  point2d m_EntryStart;
  point2d m_Start;
  point2d m_End;
  bool m_bClosed;
  double m_dArea = 0.0;
  CPoly m_Outline;

 private:
  void Init();
};

using CFigureArray = std::vector<std::unique_ptr<CFigure>>;

namespace plotorder {

// Repeatedly the element nearest p (the first on ties); p moves to its centre. The
// list is replaced by the result.
void OrderNearest(CEntityList& list, point2d& p);

// The figures in cutting order from p; p ends at the last figure's end.
void OrderFigures(CFigureArray& figures, point2d& p, bool reverse);

// Groups the elements of one copy into figures, orders them from p and moves them, in
// that order, to the end of plotList (which owns them from then on); group ends empty.
void BuildFigures(Plotter& plotter, CEntityList& group, CEntityList& plotList, point2d& p);

}  // namespace plotorder
