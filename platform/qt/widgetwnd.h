// The Qt side of CWnd: a window whose window is a QWidget. The widget hands its events
// to the window's handlers (OnKeyDown, OnChar, OnLButtonDown, OnSetFocus ...); a
// handler that calls the base class's runs the widget's own handling at that point,
// as the class library's default processing does, and one that does not keeps the
// event from the widget. Keys first go up the window chain through PreTranslateMessage;
// a key that types a character then reaches OnChar, when OnKeyDown let it through.
//
// A child control's numeric id is its objectName, so GetDlgItem and tests find it by
// id. GetDlgItem of a control that no object has claimed gives an object of the
// control's class (CEdit, CButton ...) owned by the parent window.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "platform/cstring.h"
#include "platform/uires.h"
#include "platform/wnd.h"

class CDataExchange;
class CFont;
class QEvent;
class QWidget;

// Window styles the frames and controls read.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD SS_RIGHT = 0x0002;

// What a control wants of the keys a dialog would take (OnGetDlgCode).
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;

struct CREATESTRUCT {
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  CString name;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct WINDOWPOS {
  HWND hwnd;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

class CWidgetWnd : public CWnd {
  DECLARE_DYNAMIC(CWidgetWnd)
 public:
  CWidgetWnd();
  // Deletes the widget when it is the window's own and still there.
  ~CWidgetWnd() override;

  QWidget* GetWidget() const { return widget_; }
  // The window object a widget belongs to; with upwards, the nearest along its parents.
  static CWidgetWnd* FromWidget(const QWidget* widget, bool upwards = false);
  // The widget of any window (null for a window without one).
  static QWidget* WidgetOf(const CWnd* wnd);

  // CWnd on the widget.
  void SetWindowText(const char* text) override;
  void GetWindowText(CString& text) const override;
  BOOL ShowWindow(int command) override;
  BOOL IsWindowVisible() const override;
  BOOL EnableWindow(BOOL enable = TRUE) override;
  BOOL IsWindowEnabled() const override;
  CWnd* SetFocus() override;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) override;
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) override;
  void GetWindowRect(tagRECT* r) const override;
  void ScreenToClient(POINT* p) const override;
  void ClientToScreen(POINT* p) const override;
  using CWnd::ClientToScreen;
  void GetClientRect(tagRECT* r) const override;
  CWnd* GetParent() const override;
  CWnd* GetParentFrame() const override;
  CWnd* GetDlgItem(int id) const override;
  int GetDlgCtrlID() const override;
  BOOL DestroyWindow() override;
  void Invalidate(BOOL erase = TRUE) override;
  void InvalidateRect(const tagRECT* r, BOOL erase = TRUE) override;
  void InvalidateRgn(const CRgn* rgn, BOOL erase = TRUE) override;
  void UpdateWindow() override;
  // The control's id (its widget's objectName).
  void SetDlgCtrlID(int id);

  // The window that gets the commands of this one (a bar's frame); null: its parent.
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner) { owner_ = owner; }
  void SetFont(CFont* font, BOOL redraw = TRUE);

  // Child controls by id.
  QWidget* FindChildById(int id) const;
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  int GetCheckedRadioButton(int firstId, int lastId) const;

  // Data exchange between members and controls (dialogs, dialog bars, pages): with
  // save, the controls into the members, checked; false when a check failed (the
  // message shown, the control focused). The table's ranges are checked too.
  virtual void DoDataExchange(CDataExchange* /*dx*/) {}
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // The table row of a control, when the window was built from a table.
  const DlgControlRes* FindControlRes(int id) const;

  // A key message before it is processed, asked of the focus window and then each
  // window up the chain; true consumes it.
  virtual BOOL PreTranslateMessage(MSG* /*msg*/) { return FALSE; }

  // Attaches this object to an existing child control of parent, which then sends its
  // events here; an object that had it lets it go.
  BOOL SubclassDlgItem(int id, CWnd* parent);
  // Lets the widget go without deleting it.
  QWidget* UnsubclassWindow();
  // Takes an existing widget that has no object yet, without owning it.
  void Attach(QWidget* widget) { AttachWidget(widget, false); }

  // The widget's events, in the class library's terms; the widget calls it. False
  // leaves the event to the widget; true gives the event's result.
  bool WidgetEvent(QEvent* e, const std::function<bool()>& base, bool& result);
  // Dialogs take Enter, Escape and Tab before their controls do.
  virtual bool IsDialogWindow() const { return false; }

 protected:
  // Makes widget this window's (owned: deleted with the window). The widget's own
  // events come here only when it was made by the platform's widget classes.
  void AttachWidget(QWidget* widget, bool owned);
  // The widget is gone (DestroyWindow, or its parent went).
  virtual void OnWidgetDestroyed() {}
  // After DestroyWindow; frames delete themselves here.
  virtual void PostNcDestroy() {}
  void SetTemplate(const DialogRes& res) { template_ = std::make_unique<DialogRes>(res); }
  const DialogRes* GetTemplate() const { return template_.get(); }

  // Runs the widget's own handling of the event being handled, once.
  void Default();

  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnSetFocus(CWnd* old);
  virtual void OnKillFocus(CWnd* next);
  // The keys of a dialog the control wants for itself.
  virtual UINT OnGetDlgCode();
  virtual void OnWindowPosChanged(WINDOWPOS* pos);

  // Builds the controls of a table into area, laid out row by row, each with an object
  // of its class that this window owns (GetDlgItem answers with it).
  void CreateControls(QWidget* area, const DialogRes& res);

 public:
  // Sends WM_COMMAND with the notification code to the window holding this control.
  void NotifyParent(int code);

 private:
  struct Pending;
  bool KeyPress(QEvent* e, const std::function<bool()>& base, bool& result);

  QPointer<QWidget> widget_;
  bool owned_ = false;
  CWnd* owner_ = nullptr;
  CFont* font_ = nullptr;
  std::unique_ptr<DialogRes> template_;
  mutable std::map<int, std::unique_ptr<CWidgetWnd>> wrappers_;
  Pending* pending_ = nullptr;
  bool contextMenuAllowed_ = true;
  QMetaObject::Connection destroyed_;
};

// The key flags (MK_...) of the buttons and modifiers held now: those of the event
// being handled, else the system's.
UINT CurrentMouseFlags();
// The state of a key or button: the high bit set while it is down (Shift, Ctrl, Alt
// and the mouse buttons; other keys read as up).
short GetKeyState(int virtualKey);
// A Qt key as a virtual key, 0 for none.
UINT VirtualKeyOf(int qtKey);
