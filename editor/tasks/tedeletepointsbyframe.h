// Deletes the vertices of the selected polylines that lie inside the frame dragged
// from the press point. Undo and redo swap the polylines with their copies.
#pragma once

#include <functional>

#include "editor/temodify.h"

class EPoly;

class TEDeletePointsByFrame : public TEModify {
  DECLARE_DYNAMIC(TEDeletePointsByFrame)
 public:
  static constexpr int ID = 32835;
  // Selected polylines: the flag word's selected bit and kind.
  static constexpr WORD SELECTED_POLYLINE = 0x8005;
  static constexpr WORD SELECTED_KIND_MASK = 0x800F;

  TEDeletePointsByFrame(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                        const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // The frame from the press to point (device units, made relative to the origin).
  bool Continue(UINT flags, CPoint& point) override;
  // False when no polyline lost a vertex.
  bool End() override;
  CString GetDescription() override { return CString("Delete Points by Frame"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 protected:
  // Each polyline of the event nodes is changed by change (true when it changed): a
  // copy is kept of those that did, the others leave the event nodes. Then the copies
  // are erased and the polylines drawn. The number changed.
  int ChangeNodes(const std::function<bool(EPoly&)>& change);

  int m_nChanged = 0;
};
