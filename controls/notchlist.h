// The Notch Properties dialog, which lists every notch of one element and edits their
// style, sizes and grading rule in place, and its list of notches: a report with the
// distance of each notch from the start and from the end, markers of the anchored
// end, and in-place editing of the distances.
#pragma once

#include <functional>
#include <vector>

#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "controls/treelistctrl.h"

class CDC;
class ColorDC;
class CPatternView;
class ENotch;
class entity;

class CNotchesListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CNotchesListCtrl)
  DECLARE_MESSAGE_MAP()
 public:
  enum { COL_STYLE = 0, COL_START_MARK = 1, COL_FROM_START = 2, COL_END_MARK = 3, COL_FROM_END = 4 };
  static constexpr int IDC_INPLACE = 1061;

  CNotchesListCtrl();
  ~CNotchesListCtrl() override;

  // Image lists and the five columns.
  void InitUpdate();
  void AddNotch(ENotch* notch);
  void Update();
  void Update(int row);
  void SetItemImage(int row, int image);
  // Anchors the notch at its end (or start) keeping it in place.
  void CheckItem(int row, bool fromEnd);
  // A distance (inches) in column 2 or 4: the notch is anchored at that column's end.
  bool SetItemValue(int row, int column, double inches);
  double GetItemValue(int row, int column) const;
  CImageList* SetImageList(CImageList* list, int type) { return CListCtrl::SetImageList(list, type); }
  // The text shortened with "..." to fit the width less the margin.
  static CString MakeShortString(CDC* dc, const CString& text, int width, int margin);

  ENotch* GetNotch(int row) const;
  int GetItemImage(int row) const;
  int GetStateImage(int row) const;

  // A click on a cell, as the mouse gives it.
  void ClickCell(int row, int column, bool doubleClick = false);
  // In-place editing of column 2 or 4; EndEdit takes the typed value.
  bool BeginEdit(int row, int column);
  void EndEdit();
  CNumEdit* GetInPlaceEdit() { return m_nEditColumn >= 0 ? &m_Edit : nullptr; }
  int GetEditRow() const { return m_nEditRow; }
  int GetEditColumn() const { return m_nEditColumn; }
  // Tab (back: Shift+Tab) to the next editable cell, wrapping.
  void TabStep(bool back);

  double m_dTotalLength = 0;  // of the owner of the first notch added
  // Erases (false) or draws (true) the owner around a change.
  std::function<void(bool)> m_ShowOwner;
  int m_nTabPos = 0;

 protected:
  void OnRowClicked(int row, int column, UINT flags, CPoint point) override;
  void OnRowDoubleClicked(int row, int column, UINT flags, CPoint point) override;
  void OnHeaderClicked(int column) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnEditLeft() { EndEdit(); }
  void CellClicked(int row, int column);
  void ShowOwner(bool draw) {
    if (m_ShowOwner) m_ShowOwner(draw);
  }

  CNumEdit m_Edit;
  CImageList m_StateImages, m_SmallImages;
  int m_nEditColumn = -1;
  int m_nEditRow = -1;
  bool m_bTabEditing = false;
  bool m_bEnding = false;
};

class EditNotchesDlg : public CPosEDlg {
  DECLARE_DYNAMIC(EditNotchesDlg)
  DECLARE_MESSAGE_MAP()
 public:
  EditNotchesDlg(entity* owner, ENotch* current, ColorDC* dc, CPatternView* view);
  ~EditNotchesDlg() override;
  const char* GetDlgPrefsName() override { return "Notch Properties"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void ShowEnt(bool draw);

  // The tabs: 0 Style, 1 Sizes, 2 Grading.
  void SelectTab(int tab);
  // The list's selection became the selection.
  void OnListSelect();
  void FillControls();

  entity* m_pOwner;
  ENotch* m_pNotch;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  std::vector<ENotch*> m_Notches;   // the owner's, in order
  std::vector<ENotch*> m_Selected;
  std::vector<ENotch*> m_Clones;    // owned until OK or Cancel
  int m_nCur = 0;
  int m_nTab = 0;
  CNotchesListCtrl m_List;

 protected:
  void SetPlotType(UINT id);
  void SetInternal(UINT id);
  void SetStyle(UINT id);
  void SetRule(UINT id);
  void OnPlot() { SetPlotType(1026); }
  void OnCut() { SetPlotType(1027); }
  void OnCut2() { SetPlotType(1029); }
  void OnInternal() { SetInternal(1083); }
  void OnExternal() { SetInternal(1084); }
  void OnVee() { SetStyle(974); }
  void OnSlit() { SetStyle(975); }
  void OnTee() { SetStyle(976); }
  void OnCastle() { SetStyle(977); }
  void OnRuleDistance() { SetRule(1092); }
  void OnRuleProportional() { SetRule(1093); }
  void OnRuleMoveBy() { SetRule(1094); }
  void OnMoveByLeft();
  void OnDepthLeft();
  void OnWidthLeft();
  void OnAdd();
  void OnDelete();
  void OnReverseAll();
  void OnRemoveAll();
  void OnListNotify();
  void Rebuild();
  void SelectRow(int row);
  CNumEdit m_MoveBy, m_Depth, m_Width;
};
