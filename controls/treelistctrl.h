// The class library's tree and report-list controls on Qt's item views: items are
// handles, each with a text, an image index, a state word and a data word. A control
// either makes its own window or takes over a dialog table's custom area of its id.
// Its notifications reach the window holding it as WM_COMMAND with the codes below;
// what a notification carries (items, key, point) is kept in GetLastNotify().
#pragma once

#include <QString>

#include "platform/qt/dlgctrls.h"
#include "platform/qt/widgetwnd.h"

class QTreeWidget;
class QTreeWidgetItem;

using HTREEITEM = QTreeWidgetItem*;
// Insertion places and the root.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

// Notification codes, as the class library numbers them (negative, carried in the
// high word of WM_COMMAND and read back sign-extended).
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RETURN = -4;
constexpr int NM_RCLICK = -5;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;
constexpr int TVN_SELCHANGED = -402;
constexpr int TVN_ITEMEXPANDING = -405;
constexpr int TVN_BEGINDRAG = -407;
constexpr int TVN_KEYDOWN = -412;
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int LVN_COLUMNCLICK = -108;
constexpr int HDN_ITEMDBLCLICK = -303;

// Item states.
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
inline UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

// Column alignment.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

struct TreeNotify {
  HTREEITEM itemOld = nullptr;
  HTREEITEM itemNew = nullptr;
  UINT itemState = 0;
  DWORD_PTR itemData = 0;
  UINT key = 0;
  CPoint point;
  int row = -1;     // lists: the row and column concerned
  int column = -1;
};

// Images of a tree or list: only their number matters here; drawing is Qt's.
class CImageList {
 public:
  int Add(int count = 1) { return (count_ += count) - count; }
  int GetImageCount() const { return count_; }
  int m_cx = 16;
  int m_cy = 16;

 private:
  int count_ = 0;
};

class CTreeCtrl : public CWidgetWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;

  BOOL Create(DWORD style, const tagRECT& rect, CWnd* parent, UINT id);
  // Takes over the custom area of that id in parent's table.
  BOOL CreateOver(CWidgetWnd* parent, int id);
  QTreeWidget* GetTree() const;

  HTREEITEM InsertItem(const char* text, int image = 0, int selectedImage = 0, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  UINT GetCount() const;

  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);

  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetFirstVisibleItem() const;
  // Items whose ancestors are all expanded, in display order.
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  // The caret item.
  HTREEITEM GetSelectedItem() const;
  // The caret moves to the item (null removes it); the parent hears TVN_SELCHANGED.
  BOOL SelectItem(HTREEITEM item);
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL EnsureVisible(HTREEITEM item);
  CImageList* SetImageList(CImageList* list, int type);
  CImageList* GetImageList(int type) const { return type == 2 ? stateImages_ : images_; }
  // Whether the labels can be edited in place (the style of editable labels).
  bool m_bEditLabels = false;
  // Starts editing the item's label; true when it began.
  virtual bool EditLabel(HTREEITEM item);
  // The item under a point of the client area, or null.
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;

  const TreeNotify& GetLastNotify() const { return notify_; }

 protected:
  // Sends the notification with what it carries.
  void Notify(int code, const TreeNotify& info);
  // The tree's own caret moved (the class library's TVN_SELCHANGED reflected).
  virtual void OnCaretChanged(HTREEITEM oldItem, HTREEITEM newItem);
  virtual void OnItemDoubleClicked(HTREEITEM item);
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  bool quiet_ = false;  // caret moves made here do not notify

 private:
  void Wire(QTreeWidget* tree);
  TreeNotify notify_;
  CImageList* images_ = nullptr;
  CImageList* stateImages_ = nullptr;
};

// A report list: rows of texts in columns, row 0 first.
class QTreeWidget;
class CListCtrl : public CWidgetWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  CListCtrl();
  ~CListCtrl() override;

  BOOL Create(DWORD style, const tagRECT& rect, CWnd* parent, UINT id);
  BOOL CreateOver(CWidgetWnd* parent, int id);
  QTreeWidget* GetList() const;

  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
  BOOL DeleteColumn(int column);
  int GetColumnCount() const;
  CString GetColumnHeading(int column) const;
  int GetColumnFormat(int column) const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);

  int InsertItem(int row, const char* text, int image = -1);
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  CString GetItemText(int row, int column) const;
  BOOL SetItemText(int row, int column, const char* text);
  DWORD_PTR GetItemData(int row) const;
  BOOL SetItemData(int row, DWORD_PTR data);
  UINT GetItemState(int row, UINT mask) const;
  BOOL SetItemState(int row, UINT state, UINT mask);
  // The first selected row after start (-1: from the top), or -1.
  int GetNextSelectedItem(int start = -1) const;
  int GetSelectionMark() const { return GetNextSelectedItem(); }
  // The row at a point of the client area (-1 for none).
  int HitTest(CPoint point) const;
  // Sorts the rows with compare(data1, data2, param) < 0 first.
  BOOL SortItems(int (*compare)(DWORD_PTR, DWORD_PTR, DWORD_PTR), DWORD_PTR param);
  CImageList* SetImageList(CImageList* list, int type);
  CImageList* GetImageList(int type) const { return type == 2 ? stateImages_ : images_; }

  const TreeNotify& GetLastNotify() const { return notify_; }

 protected:
  void Notify(int code, const TreeNotify& info);
  // The platform's clicks on rows and headers; a handler that wants the list's own
  // selection calls the base.
  virtual void OnRowClicked(int row, int column, UINT flags, CPoint point);
  virtual void OnRowDoubleClicked(int row, int column, UINT flags, CPoint point);
  virtual void OnHeaderClicked(int column);
  virtual void OnHeaderDoubleClicked(int column);

 public:
  // What a mouse click at a point of the list does (tests and the views' own events).
  void ClickAt(CPoint point, bool doubleClick = false, UINT flags = 0);
  void ClickHeader(int column, bool doubleClick = false);

 private:
  void Wire(QTreeWidget* list);
  TreeNotify notify_;
  CImageList* images_ = nullptr;
  CImageList* stateImages_ = nullptr;
};

namespace qt {
// A control's widget in place of a table's custom area of its id: the area gives up
// its id and holds the widget, which takes the id.
bool PlaceInCustomArea(CWidgetWnd* parent, int id, QWidget* widget);
}  // namespace qt
