// Gives the current element the length asked for. Up to two other selected elements
// that meet its ends follow: their meeting ends move with it. Undo and redo swap the
// elements with their copies.
#pragma once

#include "editor/temodify.h"

class CView;

class TESetLength : public TEModify {
  DECLARE_DYNAMIC(TESetLength)
 public:
  static constexpr int ID = 32857;
  // The current element and its two neighbours at the most.
  static constexpr int MAX_ELEMENTS = 3;
  static constexpr int CURSOR_SELECTED = 216;
  static constexpr int CURSOR_NONE = 234;

  TESetLength(double length, ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
              const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start), m_dLength(length) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // The length is set once, on the first step.
  bool Continue(UINT flags, CPoint& point) override;
  // False when the length could not be set.
  bool End() override;
  CString GetDescription() override { return CString("Set Length"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  double GetLength() const { return m_dLength; }

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 private:
  // The current element's node first, then the neighbours that meet it.
  void ChooseNeighbours();

  double m_dLength;
  bool m_bSet = false;
};
