// Marker tables: the copies laid out on one table of a material, the bump lines the
// user puts across it, the end line at the marker's length, the checks for copies that
// overlap or leave the usable area, and the marker efficiency.
//
// Table coordinates are inches: x runs along the table from 0 to the working length,
// y across it from 0 down to minus the material width.
#pragma once

#include "geometry/point2d.h"
#include "model/copy.h"
#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class ColorDC;
class EPattern;
class Material;
class PatternList;
class tfm2d;

class CTable : public CObject {
  DECLARE_SERIAL(CTable)
 public:
  // Working length along the table ("Plotter"/"working length", at least 36).
  static double TableLength;
  // Table width ("Plotter"/"table width", at least 24).
  static double TableWidth;
  // Width of the current material, set by the marker workspace.
  static double MaterialWidth;

  // The settings the bounds and overlap checks read ("Nesting"), held to their limits.
  struct NestingSettings {
    double edgeSpacing;
    double interCopySpacing;
    bool checkEdgeSpace;
  };
  static NestingSettings ReadNestingSettings();
  // Reads TableLength and TableWidth from the profile, as every constructor does.
  static void ReadTableSize();

  explicit CTable(CTable* source = nullptr);
  CTable(const CTable&) = delete;
  // Copies name, selection count and box, and appends a copy of every source copy; the
  // bump lines and the efficiency stay.
  CTable& operator=(const CTable& other);
  ~CTable() override;

  // Copies. Each deleting or removing operation takes one from the pattern's
  // copies-made count (not below 0) and the copy off the pattern's list.
  void DestroyAll();
  void DeletePatternCopy(EPattern* pattern);
  void RemovePatternCopy(EPattern* pattern);
  int DeleteSelCopies();
  // Adds a copy to the end of the table; the table owns it from now on.
  POSITION AddCopy(Copy* copy);
  int CountCopies(EPattern* pattern, int selectedOnly) const;
  int CountSel() const;
  int GetNumSel() const { return CountSel(); }
  int TableCountThisCopy(Copy* copy) const;
  void GetSelectedCopies(CObList* list) const { m_CopyList.GetSelectedCopies(list); }
  void MinMaxPts(point2d& min, point2d& max, bool selectedOnly) const {
    m_CopyList.MinMaxPts(min, max, selectedOnly ? 1 : 0);
  }
  void CompileStats();
  void SetCurCopy(Copy* copy);
  Copy* GetCurCopy() const;
  void FlipTable();
  // The table's exported sort; copies are put in the list's order dir (CCopyList::Sort).
  void SortCopies(int dir) { m_CopyList.Sort(dir); }

  // Selection, screen points through the context's transform.
  Copy* MouseDown(CPoint point, tfm2d& tfm);
  Copy* Select(ColorDC& dc, CPoint& point);
  Copy* SelectAdd(ColorDC& dc, CPoint& point);
  int SelectAll(ColorDC& dc, unsigned flags);
  int SelectAllQuick();
  void SelFrame(ColorDC& dc, CRect& rect, unsigned flags);
  void Deselect(ColorDC& dc);

  // Bump lines: x positions across the table, in insertion order.
  void InsertBumpLine(ColorDC& dc);
  void RemoveBumpLine(int index);
  int MoveBumpLine(point2d& point, double dx, unsigned flags, ColorDC& dc);
  double ClickDist(double x, int& index) const;
  int SelectBumpLine(ColorDC& dc, int deviceX);
  void SelToggleBumpLine(ColorDC& dc, int index);
  int GetBumpLineSize() const { return m_BumpLines.GetSize(); }
  double GetBumpLine(int index) const { return m_BumpLines[index]; }
  int GetSelectedBumpLine() const { return m_nSelBumpLine; }

  // Display.
  void Show(ColorDC& dc, bool xorMode);
  void ShowCopies(ColorDC& dc) { m_CopyList.ShowAll(dc); }
  void ShowBumpLine(ColorDC& dc, int index);
  point2d GetTableMaxPt() const { return m_MaxPt; }
  point2d GetTableMinPt() const { return m_MinPt; }

  // Checks and statistics. CheckErrors clears and sets the copies' overlap and
  // out-of-bounds flags; its result is the overlap answer when overlaps are checked,
  // else whether any copy is out of bounds.
  bool CheckErrors(int checkBounds, int checkOverlap, tfm2d& tfm);
  bool CheckOverlap(double spacing, tfm2d& tfm);
  // Every pair in list order, as the rule is stated; the reference CheckOverlap must
  // agree with (tests and the benchmark compare them).
  bool CheckOverlapAllPairs(double spacing, tfm2d& tfm);
  // Whether two copies are near enough to test: the circles round their outline boxes
  // less than twice the spacing apart.
  static bool ProxCheck(Copy* a, Copy* b, double spacing);
  void Efficiency(Material* material, double* efficiency, double* usedArea, double* length,
                  double spacing);
  double GetEfficiency() const { return m_dEfficiency; }

  // The table record: name, 16-bit copy count, the copies naming their patterns by
  // index in patterns. The box, bump lines, selection and efficiency are not stored.
  void Serialize(CArchive& ar, PatternList* patterns);
  using CObject::Serialize;

  CCopyList& GetCopyList() { return m_CopyList; }
  const CCopyList& GetCopyList() const { return m_CopyList; }
  const CString& GetName() const { return m_Name; }
  void SetName(const CString& name) { m_Name = name; }
  int GetSelCount() const { return m_nSelCount; }

 private:
  // Deletes the copy after taking it off its pattern's count.
  static void DeleteCopy(Copy* copy);
  static void DecrementCopiesMade(EPattern* pattern);

  int m_nSelCount = 0;
  point2d m_MaxPt{-9999.9, -9999.9};
  point2d m_MinPt{9999.9, 9999.9};
  double m_dEfficiency = 0.0;
  int m_nSelBumpLine = -1;
  CArray<double> m_BumpLines;
  CCopyList m_CopyList;
  POSITION m_CurCopy = nullptr;
  CString m_Name;
};

// The tables of one material. The array frees only its storage; DestroyAll deletes the
// tables.
class CTableArray : public CArray<CTable*> {
  DECLARE_SERIAL(CTableArray)
 public:
  void DestroyAll();
  void ShowAll(ColorDC& dc);
  // Nothing without a pattern list; otherwise a 32-bit count and the table records.
  void Serialize(CArchive& ar, PatternList* patterns);
  using CArray<CTable*>::Serialize;
};
