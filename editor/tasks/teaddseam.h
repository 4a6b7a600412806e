// Gives the selected elements a seam allowance of the task's width, or changes the
// width of the ones they have; a width of 0 takes the seam allowances away. Undo and
// redo put each element's old seam and plot type back, and the new ones again.
#pragma once

#include <vector>

#include "editor/temodify.h"

class TEAddSeam : public TEModify {
  DECLARE_DYNAMIC(TEAddSeam)
 public:
  static constexpr int ID = 32849;
  // Lines, polylines and the kinds below them that can carry a seam.
  static constexpr WORD MIN_KIND = 2;

  TEAddSeam(double width, ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
            const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start), m_dWidth(width) {}

  // Elements that can have a seam, or, to remove, those that have one.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  // False when every element already was as the step left it.
  bool End() override;
  CString GetDescription() override { return CString(m_dWidth > 0.0 ? "Add Seam" : "Remove Seam"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  double GetWidth() const { return m_dWidth; }

 private:
  // What an element's seam was: its width (0 for none) and flags, and its plot type.
  struct Kept {
    double width = 0.0;
    unsigned short flags = 0;
    unsigned plotType = 0;
  };
  static Kept Read(const entity* e);
  // The seam of width w (none for 0): a new one takes the flags given.
  void Apply(entity* e, double w, unsigned short flags);
  // The flags of a new seam: connected when the pattern's option for its class says so.
  unsigned short NewSeamFlags(const entity* e) const;
  // Each element's seam becomes the kept one or the task's, and its plot type and the
  // kept one change places.
  void Swap(bool toKept);

  double m_dWidth;
  std::vector<Kept> m_Old;
  bool m_bStepped = false;
  bool m_bChanged = false;
};
