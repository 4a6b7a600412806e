// Command targets: objects that answer menu commands and update-UI requests from a
// table of handlers chained to the tables of their base classes, and the update-UI
// object through which a handler enables, checks or renames a menu item or button.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"
#include "platform/winmsg.h"

// Notification codes of OnCmdMsg: a command, or a request to update its user interface
// (extra is then the CCmdUI). A control's notification arrives with its own code.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Control notifications (the HIWORD of WM_COMMAND's wParam).
constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;

class CCmdTarget;
class CCmdUI;

// When OnCmdMsg gets one of these (its handlerInfo), it only tells whether it has a
// handler: it names the target and calls nothing.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

// One row of a command table; the handler's form follows from the kind.
struct CmdMapEntry {
  enum Kind { end, command, commandRange, commandEx, updateUI, updateUIRange, notify, message };
  union Handler {
    void (CCmdTarget::*cmd)();           // command, notify
    void (CCmdTarget::*cmdId)(UINT);     // commandRange
    BOOL (CCmdTarget::*cmdEx)(UINT);     // commandEx
    void (CCmdTarget::*ui)(CCmdUI*);     // updateUI, updateUIRange
    LRESULT (CCmdTarget::*msg)(WPARAM, LPARAM);  // message
  };
  Kind kind;
  UINT first;  // message: the message
  UINT last;
  Handler pfn;
  int code = 0;  // notify: the notification code
};

struct CmdMap {
  const CmdMap* (*pfnGetBaseMap)();  // null for the root
  const CmdMapEntry* entries;        // ends with a row of kind end
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Looks the id up in this object's tables, most derived first. handlerInfo, when not
  // null, is an AFX_CMDHANDLERINFO to fill instead of calling the handler. Nonzero when
  // handled. A code other than CN_COMMAND and CN_UPDATE_COMMAND_UI is a control
  // notification (ON_CONTROL entries).
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);
  // Runs the ON_MESSAGE entry of the message; false when there is none.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 protected:
  static const CmdMap* GetThisMessageMap();
  virtual const CmdMap* GetMessageMap() const;
};

// Update-UI: a menu item or tool-bar button asks its handler what it looks like. The
// public calls note that the state was set, then reach the item through the On...
// overrides.
class CCmdUI {
 public:
  CCmdUI() = default;
  explicit CCmdUI(UINT id) : m_nID(id) {}
  virtual ~CCmdUI() = default;

  void Enable(BOOL on = TRUE) {
    m_bEnableChanged = TRUE;
    OnEnable(on);
  }
  void SetCheck(int check = 1) { OnSetCheck(check); }
  void SetRadio(BOOL on = TRUE) { OnSetRadio(on); }
  void SetText(const char* text) { OnSetText(text ? text : ""); }

  // Asks target to update the item; when no update handler set the enabled state and
  // disableIfNoHandler is set, the item is enabled exactly when target has a command
  // handler for it. Returns whether an update handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
  // Called by an update handler that leaves the item to the next target of the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  UINT m_nID = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

 protected:
  virtual void OnEnable(BOOL /*on*/) {}
  virtual void OnSetCheck(int /*check*/) {}
  virtual void OnSetRadio(BOOL /*on*/) {}
  virtual void OnSetText(const char* /*text*/) {}
};

// Keeps what the handlers asked for, for tests and for items drawn later.
class CRecordCmdUI : public CCmdUI {
 public:
  using CCmdUI::CCmdUI;

  int enabled = -1;  // -1 while untouched
  int check = -1;
  int radio = -1;
  bool textSet = false;
  CString text;
  std::vector<std::string> calls;  // "Enable(1)", "SetCheck(0)", "SetText(abc)" ...

  bool Untouched() const { return calls.empty(); }

 protected:
  void OnEnable(BOOL on) override;
  void OnSetCheck(int c) override;
  void OnSetRadio(BOOL on) override;
  void OnSetText(const char* t) override;
};

// Command tables. In the class: DECLARE_MESSAGE_MAP(). In its source:
//   BEGIN_MESSAGE_MAP(CMyManager, CPCommandManager)
//     ON_COMMAND(ID_FOO, OnFoo)
//     ON_UPDATE_COMMAND_UI(ID_FOO, OnUpdateFoo)
//   END_MESSAGE_MAP()
// Handlers are named without their class; they may be protected or private.
#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const CmdMap* GetThisMessageMap();           \
  const CmdMap* GetMessageMap() const override;       \
                                                      \
 public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const CmdMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const CmdMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                 \
    using TheBaseClass = baseClass;                                             \
    static const CmdMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                  \
  {CmdMapEntry::end, 0, 0, {.cmd = nullptr}, 0}};                            \
  static_assert(sizeof(ThisClass) > 0);                                    \
  static const CmdMap map = {&TheBaseClass::GetThisMessageMap, entries};   \
  return &map;                                                             \
  }

#define QM_CMD_PFN(member, type, fn) {.member = static_cast<type>(&ThisClass::fn)}

// void fn()
#define ON_COMMAND(id, fn) \
  {CmdMapEntry::command, (id), (id), QM_CMD_PFN(cmd, void (CCmdTarget::*)(), fn), 0},
// void fn(UINT id)
#define ON_COMMAND_RANGE(first, last, fn) \
  {CmdMapEntry::commandRange, (first), (last), QM_CMD_PFN(cmdId, void (CCmdTarget::*)(UINT), fn), 0},
// BOOL fn(UINT id): FALSE lets the command go on to the next target
#define ON_COMMAND_EX(id, fn) \
  {CmdMapEntry::commandEx, (id), (id), QM_CMD_PFN(cmdEx, BOOL (CCmdTarget::*)(UINT), fn), 0},
// void fn(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {CmdMapEntry::updateUI, (id), (id), QM_CMD_PFN(ui, void (CCmdTarget::*)(CCmdUI*), fn), 0},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
  {CmdMapEntry::updateUIRange, (first), (last), QM_CMD_PFN(ui, void (CCmdTarget::*)(CCmdUI*), fn), 0},
// LRESULT fn(WPARAM, LPARAM): a window message, private ones above all
#define ON_MESSAGE(msgId, fn) \
  {CmdMapEntry::message, (msgId), (msgId), QM_CMD_PFN(msg, LRESULT (CCmdTarget::*)(WPARAM, LPARAM), fn), 0},
// void fn(): a control's notification
#define ON_CONTROL(code, id, fn) \
  {CmdMapEntry::notify, (id), (id), QM_CMD_PFN(cmd, void (CCmdTarget::*)(), fn), (code)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
