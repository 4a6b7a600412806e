// Edits the corner where the seam allowances of the elements the seam-end tool picked
// meet, in the seam-end dialog. What the dialog changes of each element (its two
// corner styles and its seam width) is kept, so that the dialog's Cancel, undo and redo
// put it back or again.
#pragma once

#include <vector>

#include "editor/temodify.h"

class TEEditSeamCorner : public TEModify {
  DECLARE_DYNAMIC(TEEditSeamCorner)
 public:
  static constexpr int ID = 33667;

  // corner: the elements at the corner, listed (not owned) by the tool.
  TEEditSeamCorner(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                   CEntityList* corner)
      : TEModify(dc, mode, pattern, originals, start), m_pCorner(corner) {}

  // The corner's elements as they are in the pattern; false without any.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // The dialog; its Cancel cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  // False when the dialog left the corner as it was.
  bool End() override;
  CString GetDescription() override { return CString("Edit Seam Corner"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override { Undo(doc); }

 private:
  // What the dialog may change of an element.
  struct Corner {
    unsigned char startStyle = 0;
    unsigned char endStyle = 0;
    double width = 0.0;  // of its seam; 0 without one
    bool operator==(const Corner&) const = default;
  };
  static Corner Read(const entity* e);
  static void Write(entity* e, const Corner& c);

  CEntityList* m_pCorner;
  std::vector<Corner> m_Kept;
  bool m_bStepped = false;
};
