// Converts the selected elements into polylines through their points; arcs and curves
// become smoothed polylines. Undo and redo swap the elements with their polylines.
#pragma once

#include "editor/temodify.h"

class EPoly;

class TEConvertToPolyline : public TEModify {
  DECLARE_DYNAMIC(TEConvertToPolyline)
 public:
  static constexpr int ID = 32913;
  static constexpr WORD MIN_KIND = 2;

  TEConvertToPolyline(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                      const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // Not the polylines.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // Nothing to convert cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Convert to Polyline"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // The polyline through e's points that takes e's place (smoothed for an arc or a
  // curve), carrying what e carried; null when e has fewer than two points.
  static EPoly* PolylineOf(const entity& e);

 private:
  bool m_bStepped = false;
};
