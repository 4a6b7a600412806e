// Pattern tasks that build one new pattern out of others and put it in their place,
// undoably: combining the selected patterns, fusing the selected copies of a table as
// they lie on it, and turning one pattern into a nest array whose straight outer edges
// become one set of shared grid lines carrying the edge notches.
#pragma once

#include <functional>

#include "model/pattask.h"
#include "model/patternlist.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDocument;
class CEntityList;
class ColorDC;
class CProject;
class EPattern;
class MaterialList;

// Merges the selected patterns into a copy of the first; the others leave the list.
// The starter refuses when a selected pattern has copies.
class TPCombine : public PatTask {
 public:
  static constexpr int TASK_ID = 32800;

  // The material list is kept for the starter's sake and not used.
  TPCombine(ColorDC* dc, PatternList* source, MaterialList* materials, UINT mode);
  // Deletes the combined pattern when undone, else the merged patterns.
  ~TPCombine() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  // More than one working pattern, none of them with copies.
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return CString("Combine Patterns"); }
  int GetTaskID() override { return TASK_ID; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  EPattern* GetCombinedPattern() const { return m_pCombined; }
  const PatternList& GetMergedPatterns() const { return m_Merged; }
  bool IsUndone() const { return m_bUndone; }

 private:
  bool m_bUndone = true;
  [[maybe_unused]] MaterialList* m_pMaterials;  // not used
  PatternList m_Merged;         // owned while done
  EPattern* m_pCombined = nullptr;  // owned while undone
  POSITION m_Pos = nullptr;     // the source node that held the first pattern
};

// Builds a new pattern from the selected copies of the project's current table, each
// copy's pattern placed (turned and flipped) as the copy lies, relative to the first
// selected copy. The working list holds clones that live from InitTask to End.
class TPBlockFuse : public PatTask {
 public:
  static constexpr int TASK_ID = 57637;

  TPBlockFuse(ColorDC* dc, CProject* project);
  // Deletes the fused pattern when undone (and any working clone left).
  ~TPBlockFuse() override;

  void Begin(CPoint& /*point*/) override { InitTask(); }
  bool Cancel() override {
    End();
    return true;
  }
  bool Continue(UINT flags, CPoint& point) override;
  // Deletes the working clones.
  bool End() override;
  CString GetDescription() override { return CString("Block Fuse Copies"); }
  int GetTaskID() override { return TASK_ID; }
  void InitTask() override;
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  // Readies a pattern to join a list as a fresh one (no copies, one required,
  // unselected); false for none. Not called by the task itself.
  virtual bool InitializePattern(EPattern* pattern);

  EPattern* GetFusedPattern() const { return m_pFused; }
  bool IsUndone() const { return m_bUndone; }

 private:
  CProject* m_pProject;          // not owned
  EPattern* m_pFused = nullptr;  // owned while undone
  bool m_bUndone = true;
};

// What the grid dialog gives the array command: the grid, the tolerance within which a
// segment counts as lying on an edge of the pattern's box, and the cell size (inches).
struct ArrayGridValues {
  int columns = 1;
  int rows = 1;
  double tolerance = 0.1;
  double columnWidth = 0.0;
  double rowHeight = 0.0;
};

// Asks the user for the grid, starting from the defaults and the cell size of the
// pattern's element box; false when the user cancels. The grid dialog implements it.
using ArrayGridSource = std::function<bool(const CEntityList& elements, ArrayGridValues& values)>;

class CArrayPatternTask : public PatTask {
 public:
  static constexpr int TASK_ID = 32882;

  // The pattern is the working pattern; it is unselected.
  CArrayPatternTask(ColorDC* dc, PatternList* source, EPattern* pattern, int columns, int rows,
                    double columnWidth, double rowHeight, double tolerance, UINT mode);
  // The values from the grid source (the dialog); null when it is cancelled or there is
  // no pattern.
  static CArrayPatternTask* FromGrid(ColorDC* dc, PatternList* source, EPattern* pattern,
                                     UINT mode, const ArrayGridSource& grid);
  // Deletes the array pattern when undone, else the source pattern.
  ~CArrayPatternTask() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override {
    End();
    return true;
  }
  // The pattern is still in the source list and the grid has a cell.
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return CString("Pattern Array"); }
  int GetTaskID() override { return TASK_ID; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  // Splits the pattern's polylines at sharp corners (a turn of 44.5 degrees or more
  // from each of the last three directions).
  void BreakCorners(EPattern* pattern);
  // Splits the polyline at pos at its hit code, the second part after it; 1 when the
  // hit code was 0 or more, else 0.
  int BreakPoly(EPattern* pattern, POSITION pos);
  // Turns seam allowances into plain elements: the outlines, their corner connectors.
  void SeamsToEntities(EPattern* pattern);

  EPattern* GetArrayPattern() const {
    return m_Created.IsEmpty() ? nullptr : m_Created.GetPatternAt(m_Created.GetHeadPosition());
  }
  bool IsUndone() const { return m_bUndone; }

 private:
  bool m_bUndone = true;
  EPattern* m_pPattern;  // the source pattern; owned while done
  double m_dRowHeight;
  double m_dColumnWidth;
  int m_nColumns;
  int m_nRows;
  PatternList m_Created;  // the array pattern; owned while undone
  double m_dTolerance;
};
