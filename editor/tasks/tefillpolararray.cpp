/*
 * Builds a polar array by turning clones of each source about the user origin. Step derives the
 * angle between places, and Make adds the copies source by source, leaving out the first place
 * because the source occupies it. Undo and redo come from the base through the work nodes that
 * AddNew fills.
 */
#include "editor/tasks/tefillpolararray.h"

#include <cmath>

#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/geomdefs.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEFillPolarArray, TEDuplicate)

double TEFillPolarArray::Step(double degrees, int count) {
  if (count < 2) return 0.0;
  // On whole turns the last place would fall on the first, so the angle is divided by count: 360
  // degrees in 4 places gives 90 each, while 90 degrees in 4 places gives 30. The result is in
  // radians.
  if (std::fmod(degrees, 360.0) == 0.0) return degrees / (count * RAD_TO_DEG);
  return degrees / ((count - 1) * RAD_TO_DEG);
}

void TEFillPolarArray::Make() {
  DeselectSources();
  if (m_nCount <= 0 || m_EvNodes.GetSize() == 0) return;
  const point2d centre = m_pDC ? m_pDC->GetUsrOrigin() : point2d();
  const double step = Step(m_dDegrees, m_nCount);
  // The copies follow the last selected element, each placed after the one before.
  POSITION after = static_cast<POSITION>(m_EvNodes[m_EvNodes.GetSize() - 1]);
  for (int n = 0; n < m_Sources.GetSize(); ++n) {
    const entity* source = List().GetEntityAt(static_cast<POSITION>(m_Sources[n]));
    for (int j = 1; j < m_nCount; ++j) {
      // Moves the centre to zero, turns, then moves it back.
      tfm2d turn(0.0, -centre.x, -centre.y, 1.0, 1.0);
      turn.Rotate(j * step);
      turn.Translate(centre.x, centre.y);
      entity* copy = source->Clone();
      copy->XForm(turn, 0x200);
      MakeNew(*copy);
      Draw(copy);
      after = AddNew(copy, after);
    }
  }
  AddedAll();
}
