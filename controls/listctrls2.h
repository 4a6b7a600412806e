// Small controls of the grading plug-in and the plot library: a list of options with
// one marked row, a list of grade increments edited in place, a tree with a multiple
// selection beside its caret, a push button with an image, and the notification-area
// icon shown while a plot job runs.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "controls/numedit.h"
#include "controls/treelistctrl.h"
#include "geometry/point2d.h"
#include "platform/qt/dlgctrls.h"

class QFontMetrics;

class COptionListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(COptionListCtrl)
 public:
  static constexpr int kStateImageWidth = 16;
  COptionListCtrl(bool selectable, bool checkable);

  // The state images and the "Sizes" column.
  virtual void InitUpdate();
  // The marked row moves to row (state image 2; the former gets 1).
  void CheckItem(int row);
  int GetCheckedItem() const { return m_nCheckedItem; }
  CImageList* SetImageList(CImageList* list, int type);
  // What a row shows before its label: its grade colour against the marked row under
  // its state picture; null without a state picture.
  QPixmap RowSquare(int row) const;
  // The text, or as many leading characters as fit followed by "...".
  static CString MakeShortString(const QFontMetrics& metrics, const CString& text, int width, int margin);
  // Column 0 takes the new width less the vertical scroll bar.
  virtual void OnSize(int cx, int cy);

  bool m_bSelectable;
  bool m_bCheckable;
  int m_nClickedItem = -1;
  int m_nLastChecked = -1;
  int m_nListWidth = 0;
  int m_nStateImageWidth = kStateImageWidth;
  int m_nCheckedItem = -1;
  CImageList m_StateImages;

 protected:
  void OnRowClicked(int row, int column, UINT flags, CPoint point) override;
  void OnRowDoubleClicked(int row, int column, UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnHeaderClicked(int) override {}

 private:
  // A click: true when the list dealt with it (the state image), false to go on.
  bool Click(int row, CPoint point);
};

class dXYListCtrl : public COptionListCtrl {
  DECLARE_DYNAMIC(dXYListCtrl)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr int IDC_INPLACE = 1061;
  explicit dXYListCtrl(bool selectable);

  void InitUpdate() override;
  // 1 or less: one "dL" column; more: "dX" and "dY".
  void SetWidth(int values);
  int GetValuesPerRow() const { return m_nValues; }
  bool SetItemValue(int row, int column, double inches);
  double GetItemValue(int row, int column) const;
  void OnSize(int cx, int cy) override { m_nListWidth = cx; (void)cy; }

  // In-place editing of a value cell in a number edit over it. Begin: the cell's text
  // goes into the edit; false on the row's label. End (also when the edit loses the
  // focus): a non-empty text is held within +-10000 inches in the user's unit and
  // written back with "%.3f".
  bool BeginEdit(int row, int column);
  bool EndEdit(const CString& text);
  // Tab (Shift+Tab back) steps over every value cell, wrapping, and starts editing.
  void TabStep(bool back);
  int GetEditColumn() const { return m_nEditColumn; }
  int GetEditRow() const { return m_nEditRow; }
  int GetTabPosition() const { return m_nTabPos; }
  CString GetEditText() const;
  CNumEdit* GetInPlaceEdit() { return m_nEditColumn >= 0 && m_Edit.GetWidget() ? &m_Edit : nullptr; }

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnEditLeft() { EndEdit(GetEditText()); }

 private:
  void BuildColumns();

  CNumEdit m_Edit;
  bool m_bEnding = false;

  int m_nEditRow = -1;
  int m_nEditColumn = -1;
  int m_nTabPos = 0;
  bool m_bTabEditing = false;
  int m_nValues = 1;
  bool m_bOneValue = true;
  bool m_bColumnsMade = false;
  CString m_strEdit;
};

class CTreeCtrlEx : public CTreeCtrl {
  DECLARE_DYNAMIC(CTreeCtrlEx)
 public:
  CTreeCtrlEx();

  UINT GetSelectedCount() const;
  HTREEITEM GetFirstSelectedItem() const;
  HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
  HTREEITEM GetPrevSelectedItem(HTREEITEM item) const;
  bool IsMarked(HTREEITEM item) const { return GetItemState(item, TVIS_SELECTED) != 0; }
  BOOL SelectItemEx(HTREEITEM item, bool keep);
  BOOL SelectItems(HTREEITEM from, HTREEITEM to);
  void ClearSelection(bool keepCaret);
  HTREEITEM ItemFromData(DWORD_PTR data, HTREEITEM start = nullptr) const;
  bool SameLevel(HTREEITEM a, HTREEITEM b) const { return Depth(a) == Depth(b); }

  // A press and release on an item with the key flags (MK_SHIFT, MK_CONTROL): what a
  // click does; a move beyond the drag distance in between starts a drag instead.
  void PressItem(HTREEITEM item, UINT flags, CPoint point);
  void MoveTo(CPoint point);
  void ReleaseItem(UINT flags);

  bool m_bSelectPending = false;
  CPoint m_ptClick;
  HTREEITEM m_hClickedItem = nullptr;
  HTREEITEM m_hFirstSelectedItem = nullptr;  // the anchor
  bool m_bSelectionChangeNotify = true;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnCaretChanged(HTREEITEM oldItem, HTREEITEM newItem) override;

 private:
  static int Depth(HTREEITEM item);
  bool IsVisible(HTREEITEM item) const;
  void ApplyChange(HTREEITEM item, UINT flags);
  void SetCaret(HTREEITEM item);
};

class CSXButton : public CButton {
  DECLARE_DYNAMIC(CSXButton)
 public:
  CSXButton();
  bool HasImage() const { return !m_Icon.isNull() || !m_Bitmap.isNull(); }
  bool SetIcon(UINT id, int width, int height);
  bool SetBitmap(UINT id, int width, int height);
  bool SetMaskedBitmap(UINT id, int width, int height, COLORREF mask);
  void SetColorTab(COLORREF colour);
  bool SetDefaultButton(bool on);
  int SetImageOffset(int offset);
  int SetTextOffset(int offset);
  CPoint SetImagePos(CPoint pos);
  CPoint SetTextPos(CPoint pos);

  // Where the image and the text go in a button of that size (text of that size,
  // width 0 for none).
  void Layout(CSize button, CSize text, CPoint& image, CPoint& textAt) const;
  // The button's picture as drawn now.
  QImage Render() const;

  CPoint m_ptImage{-1, -1};
  CPoint m_ptText{-1, -1};
  int m_nImageOffset = 4;
  int m_nTextOffset = 8;
  QIcon m_Icon;
  QImage m_Bitmap;
  QImage m_DisabledBitmap;
  CSize m_ImageSize{0, 0};
  bool m_bColorTab = false;
  COLORREF m_crColorTab = 0;
  bool m_bDefault = false;
  bool m_bAutoLayout = true;

 private:
  bool MakeBitmaps(UINT id, int width, int height, bool masked, COLORREF mask);
  void Repaint();
};

// The notification-area icon of a window (no callback message); the tip is cut to 63
// characters. False, and nothing shown, where the desktop has no notification area.
bool MyTaskBarAddIcon(CWnd* window, UINT id, const QIcon& icon, const char* tip);
bool MyTaskBarDeleteIcon(CWnd* window, UINT id);
// The tip an added icon shows; empty when there is none.
CString MyTaskBarTip(CWnd* window, UINT id);
// The tip as it is shown: at most 63 characters.
CString TaskBarTipText(const char* tip);
