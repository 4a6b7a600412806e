// Command targets: objects that answer menu commands and update-UI requests from a
// table of handlers chained to the tables of their base classes, and the update-UI
// object through which a handler enables, checks or renames a menu item or button.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

// Notification codes of OnCmdMsg: a command, or a request to update its user interface
// (extra is then the CCmdUI).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget;
class CCmdUI;

// When OnCmdMsg gets one of these (its handlerInfo), it only tells whether it has a
// handler: it names the target and calls nothing.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

// One row of a command table; the handler's form follows from the kind.
struct CmdMapEntry {
  enum Kind { end, command, commandRange, commandEx, updateUI, updateUIRange };
  union Handler {
    void (CCmdTarget::*cmd)();           // command
    void (CCmdTarget::*cmdId)(UINT);     // commandRange
    BOOL (CCmdTarget::*cmdEx)(UINT);     // commandEx
    void (CCmdTarget::*ui)(CCmdUI*);     // updateUI, updateUIRange
  };
  Kind kind;
  UINT first;
  UINT last;
  Handler pfn;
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
  // handled.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);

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

  UINT m_nID = 0;
  BOOL m_bEnableChanged = FALSE;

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
  {CmdMapEntry::end, 0, 0, {.cmd = nullptr}}};                            \
  static_assert(sizeof(ThisClass) > 0);                                    \
  static const CmdMap map = {&TheBaseClass::GetThisMessageMap, entries};   \
  return &map;                                                             \
  }

#define QM_CMD_PFN(member, type, fn) {.member = static_cast<type>(&ThisClass::fn)}

// void fn()
#define ON_COMMAND(id, fn) \
  {CmdMapEntry::command, (id), (id), QM_CMD_PFN(cmd, void (CCmdTarget::*)(), fn)},
// void fn(UINT id)
#define ON_COMMAND_RANGE(first, last, fn) \
  {CmdMapEntry::commandRange, (first), (last), QM_CMD_PFN(cmdId, void (CCmdTarget::*)(UINT), fn)},
// BOOL fn(UINT id): FALSE lets the command go on to the next target
#define ON_COMMAND_EX(id, fn) \
  {CmdMapEntry::commandEx, (id), (id), QM_CMD_PFN(cmdEx, BOOL (CCmdTarget::*)(UINT), fn)},
// void fn(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {CmdMapEntry::updateUI, (id), (id), QM_CMD_PFN(ui, void (CCmdTarget::*)(CCmdUI*), fn)},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
  {CmdMapEntry::updateUIRange, (first), (last), QM_CMD_PFN(ui, void (CCmdTarget::*)(CCmdUI*), fn)},
