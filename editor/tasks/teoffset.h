// Offset copies of the selection at a distance. Open elements that meet end to end are
// offset as one chain, so the new pieces meet at their corners as the old ones did;
// anything else is offset element by element.
#pragma once

#include "editor/tasks/teduplicate.h"

class TEOffset : public TEDuplicate {
  DECLARE_DYNAMIC(TEOffset)
 public:
  static constexpr int ID = 7000;

  TEOffset(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
           double distance)
      : TEDuplicate(dc, mode, pattern, originals, start), m_dDistance(distance) {}

  CString GetDescription() override { return CString("Offset"); }
  int GetTaskID() override { return ID; }

  // Every element open and each meeting another at an end.
  bool IsChain() const;

 protected:
  void Make() override;

 private:
  // The chain's offset, one piece per element in chain order.
  void OffsetChain(std::vector<entity*>& made) const;

  double m_dDistance;
};
