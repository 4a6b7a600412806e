// The standard controls of dialogs and bars: static texts and pictures, buttons (push,
// check and radio), single-line edits, combo boxes, list boxes and progress bars, each
// an object over the Qt widget of the control, with the class library's operations.
// Controls send their notifications (BN_CLICKED, EN_CHANGE, EN_KILLFOCUS, CBN_SELCHANGE,
// LBN_SELCHANGE, LBN_DBLCLK) to the window holding them as WM_COMMAND.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>

#include "platform/qt/widgetwnd.h"

class CBitmap;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;

// Button styles of CButton::Create.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;

// Results of list and combo operations.
constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;

using DWORD_PTR = std::uintptr_t;

class CStatic : public CWidgetWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  // A text over rect (client coordinates of parent); SS_RIGHT aligns it right.
  BOOL Create(const char* text, DWORD style, const tagRECT& rect, CWnd* parent, UINT id = IDC_STATIC);
  // Shows the bitmap in place of a text (null: none); the bitmap is not owned and must
  // outlive its showing. Answers the one shown before.
  CBitmap* SetBitmap(CBitmap* bitmap);
  CBitmap* GetBitmap() const { return bitmap_; }

 private:
  CBitmap* bitmap_ = nullptr;
};

class CButton : public CWidgetWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(const char* text, DWORD style, const tagRECT& rect, CWnd* parent, UINT id);
  // 0 unchecked, 1 checked, 2 indeterminate.
  int GetCheck() const;
  void SetCheck(int check);
};

class CEdit : public CWidgetWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  // A single-line edit over rect (client coordinates of parent).
  BOOL Create(DWORD style, const tagRECT& rect, CWnd* parent, UINT id);

  // The selection, from start to end (equal: the caret, no selection).
  void GetSel(int& start, int& end) const;
  DWORD GetSel() const;
  // end -1: to the end; start -1: no selection. The caret goes to end.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  // Cut and Copy put the selection on the clipboard.
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  BOOL Undo();
  void LimitText(int chars = 0);
  BOOL SetReadOnly(BOOL readOnly = TRUE);

  QLineEdit* GetLineEdit() const;

 protected:
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override;
};

class CComboBox : public CWidgetWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  // The entries left, CB_ERR for an index out of range.
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  // CB_ERR (and no selection) for an index out of range.
  int SetCurSel(int index);
  int GetLBText(int index, CString& text) const;
  // From the entry after start (-1: from the first), wrapping; CB_ERR when none.
  int FindStringExact(int start, const char* text) const;
  // Selects the first entry that starts with the text (no case).
  int SelectString(int start, const char* text);
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;

  QComboBox* GetComboBox() const;
};

class CListBox : public CWidgetWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, CString& text) const;
  int FindStringExact(int start, const char* text) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  // Several selected: their state and count.
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;

  QListWidget* GetListWidget() const;
};

// A progress bar in a dialog's custom area.
class CProgressCtrl : public CWidgetWnd {
 public:
  // Takes over the area of the id and fills it with the bar.
  BOOL Create(int id, CWidgetWnd* parent);
  void SetRange(int lower, int upper);
  int SetPos(int pos);  // the former position
  int GetPos() const;
  QProgressBar* GetBar() const { return bar_; }

 private:
  QPointer<QProgressBar> bar_;
};

namespace qt {

// Deletes a widget now, or once the event being handled is done when one is.
void DeleteWidget(QWidget* widget);
// While alive, widgets are only deleted later (an event of the platform's is running).
class EventScope {
 public:
  EventScope();
  ~EventScope();
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;
};

// The object of a control's class for a widget that no object owns yet.
std::unique_ptr<CWidgetWnd> MakeControlWrapper(QWidget* widget);
// Checks or clears a button, also the checked one of an exclusive group.
void SetButtonChecked(QAbstractButton* button, bool checked);
// The radio buttons of the group the button starts, in order.
std::vector<QAbstractButton*> RadioGroupOf(QAbstractButton* first);
// A label's text without its mnemonic marks ("&&" is an ampersand).
QString StripMnemonic(const QString& text);
// The window that had the keyboard focus before the current one.
CWnd* PreviousFocusWindow();
void NoteFocusChange(QWidget* old);

}  // namespace qt
