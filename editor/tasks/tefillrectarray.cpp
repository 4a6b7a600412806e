/*
 * Builds a rectangular array by cloning temporary models of the selected elements and shifting
 * each clone to its place. The base's AddNew and AddedAll register the copies for undo.
 */
#include "editor/tasks/tefillrectarray.h"

#include <memory>

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEFillRectArray, TEDuplicate)

void TEFillRectArray::Make() {
  // One copy of each source to make the array's copies from; only those go in.
  std::vector<std::unique_ptr<entity>> models;
  for (int n = 0; n < m_EvNodes.GetSize(); ++n) {
    models.emplace_back(NodeElement(n)->Clone());
    MakeNew(*models.back());
  }
  DeselectSources();
  for (const auto& model : models)
    for (int i = 0; i < m_nSecondCount; ++i)
      for (int j = 0; j < m_nFirstCount; ++j) {
        // The source fills this place, so 2 columns by 3 rows add 5 copies per source.
        if (i == 0 && j == 0) continue;
        entity* copy = model->Clone();
        MakeNew(*copy);
        // With a second step of 2 and a first step of 3, i = 1 and j = 2 give a shift of (2, 6).
        point2d by(i * m_dSecondStep, j * m_dFirstStep);
        copy->Move(by, 0x100);
        AddNew(copy);
        Draw(copy);
      }
  AddedAll();
}
