// Control bars of a frame: tool bars (QToolBar: buttons with command ids and
// pictures from a bitmap resource, separators that can hold a window), the status bar
// (QStatusBar: panes with ids, styles and widths) and dialog bars (a bar holding the
// controls of a dialog table). Each updates its buttons, panes or controls through the
// frame's update-UI handlers when the frame is idle, and sends its commands to its
// owner, the frame.
#pragma once

#include <vector>

#include "model/framebase.h"
#include "platform/qt/widgetwnd.h"
#include "platform/uires.h"

class CFrameWnd;
class QAction;
class QObject;
class QLabel;
class QStatusBar;
class QToolBar;

// Bar styles beside the alignments of model/framebase.h.
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;
constexpr DWORD CBRS_SIZE_FIXED = 0x0800;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// Tool-bar button styles.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;

// Status-bar pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT ID_SEPARATOR = 0;

class CControlBar : public CWidgetWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  // Leaves its frame's list of bars.
  ~CControlBar() override;

  DWORD GetBarStyle() const { return barStyle_; }
  void SetBarStyle(DWORD style) { barStyle_ = style; }
  void EnableDocking(DWORD style);
  CFrameWnd* GetDockingFrame() const { return frame_; }
  BOOL IsFloating() const;
  BOOL IsVisible() const { return IsWindowVisible(); }
  // The frame's update-UI handlers set the bar's items; the frame's idle update calls it.
  virtual void OnUpdateCmdUI(CFrameWnd* /*target*/, BOOL /*disableIfNoHandler*/) {}
  // Commands of the bar's controls that the bar does not take go to its owner.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // Joins the bar to the frame of parent; false without one.
  bool JoinFrame(CWnd* parent, DWORD style, UINT id);
  void OnWidgetDestroyed() override;

 private:
  CFrameWnd* frame_ = nullptr;
  // The frame may be gone before its bar: it is asked after by its handle.
  HWND frameHandle_ = nullptr;
  DWORD barStyle_ = 0;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                CRect borders = CRect(), UINT id = AFX_IDW_TOOLBAR);
  // The buttons and the bitmap of a tool-bar resource.
  BOOL LoadToolBar(UINT id);
  BOOL LoadBitmap(UINT id);
  // One button per id, a separator for 0.
  BOOL SetButtons(const UINT* ids, int count);
  void SetSizes(CSize button, CSize image);

  int GetCount() const { return static_cast<int>(buttons_.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  // In the bar's client coordinates.
  void GetItemRect(int index, tagRECT* rect) const;
  // The button at a point of the bar, -1 for none.
  int HitTest(CPoint point) const;
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  // A separator's image is its width.
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  BOOL SetButtonText(int index, const char* text);
  // Shows a window in the place of an item (a separator made wide for it).
  void SetItemWindow(int index, CWnd* wnd);

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  QToolBar* GetToolBar() const;

 private:
  struct Button {
    UINT id = 0;
    UINT style = 0;
    int image = -1;
    QAction* action = nullptr;
  };
  void MakeAction(int index);
  void ApplyState(int index);
  // Logs the buttons that still have no prompt once the bar is made: a place that its
  // bar turns into a separator for a field is a button only while the bar is built.
  void CheckPromptsLater();

  bool promptCheckDue_ = false;

  std::vector<Button> buttons_;
  QObject* buttonFilter_ = nullptr;  // the bar's: presses on its buttons come here first
  CBitmap bitmap_;
  // Faces drawn from shapes, by image index; the bitmap's pictures stand in without.
  std::vector<ButtonFace> faces_;
  CSize buttonSize_{23, 22};
  CSize imageSize_{16, 15};
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // A pane per id, its first text the id's string (none for ID_SEPARATOR): pane 0
  // stretches; the others are as wide as their text, an id 0 a quarter of the screen.
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(panes_.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  void GetItemRect(int index, tagRECT* rect) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  CString GetPaneText(int index) const;
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  // The extent of a text in the bar's font.
  CSize MeasureText(const char* text) const;

  // Panes with an id other than 0 ask their update handlers for their text.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  QStatusBar* GetStatusBar() const;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;
    QLabel* label = nullptr;
  };
  void ApplyPane(int index);

  std::vector<Pane> panes_;
};

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();

  // The controls of a dialog table in a bar; the table's caption is the bar's title.
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  // By name: a template whose name is its number.
  BOOL Create(CWnd* parent, const char* templateName, UINT style, UINT id);
  // The bar's controls are enabled by the frame's handlers of their ids.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
};
