/*
 * Finds the handler for a command, control notification, update request or window message by
 * walking a chain of tables from the most derived class to the root. OnCmdMsg serves the first
 * three and can also merely report whether a handler exists; OnWndMsg serves the messages.
 * CCmdUI::DoUpdate uses both abilities of OnCmdMsg: it sends the update request, then may probe
 * for a command handler to choose the enabled state.
 */
#include "platform/cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const CmdMap* CCmdTarget::GetThisMessageMap() {
  // The root table has just the end row, and its null base link stops the walk.
  static const CmdMapEntry entries[] = {{CmdMapEntry::end, 0, 0, {.cmd = nullptr}, 0}};
  static const CmdMap map = {nullptr, entries};
  return &map;
}

const CmdMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  const bool update = code == CN_UPDATE_COMMAND_UI;
  for (const CmdMap* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    // The first matching row decides: later rows and base tables are not tried, even when its
    // handler returns FALSE or asks to continue routing.
    for (const CmdMapEntry* e = map->entries; e->kind != CmdMapEntry::end; ++e) {
      if (e->kind == CmdMapEntry::message) continue;
      if (id < e->first || id > e->last) continue;
      if (e->kind == CmdMapEntry::notify) {
        // BN_CLICKED and CN_COMMAND are both 0, so a click can match a notify row or a command row
        // for the same id, whichever comes first.
        if (update || e->code != code) continue;
        if (handlerInfo) {
          static_cast<AFX_CMDHANDLERINFO*>(handlerInfo)->pTarget = this;
          return TRUE;
        }
        (this->*e->pfn.cmd)();
        return TRUE;
      }
      // A control's own notification is no command.
      if (!update && code != CN_COMMAND) continue;
      const bool isUpdate = e->kind == CmdMapEntry::updateUI || e->kind == CmdMapEntry::updateUIRange;
      // Keeps command rows from answering update requests and the reverse, so the two rows of one
      // id may stand in either order.
      if (isUpdate != update) continue;
      // An update request without its update object cannot be answered.
      if (update && !extra && !handlerInfo) continue;
      // A commandEx row counts as a handler here, although its call might return FALSE.
      if (handlerInfo) {
        static_cast<AFX_CMDHANDLERINFO*>(handlerInfo)->pTarget = this;
        return TRUE;
      }
      switch (e->kind) {
        case CmdMapEntry::command:
          (this->*e->pfn.cmd)();
          return TRUE;
        case CmdMapEntry::commandRange:
          (this->*e->pfn.cmdId)(id);
          return TRUE;
        case CmdMapEntry::commandEx:
          return (this->*e->pfn.cmdEx)(id);
        case CmdMapEntry::updateUI:
        case CmdMapEntry::updateUIRange: {
          auto* ui = static_cast<CCmdUI*>(extra);
          // Cleared first so that a request left by an earlier target does not count.
          ui->m_bContinueRouting = FALSE;
          (this->*e->pfn.ui)(ui);
          // Passed on: the route goes on to its next target as if no handler were here.
          if (ui->m_bContinueRouting) {
            ui->m_bContinueRouting = FALSE;
            return FALSE;
          }
          return TRUE;
        }
        // These kinds were dealt with before the switch.
        case CmdMapEntry::end:
        case CmdMapEntry::notify:
        case CmdMapEntry::message:
          break;
      }
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const CmdMap* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const CmdMapEntry* e = map->entries; e->kind != CmdMapEntry::end; ++e) {
      if (e->kind != CmdMapEntry::message || e->first != message) continue;
      const LRESULT r = (this->*e->pfn.msg)(wParam, lParam);
      // The handler's result is separate from the return value: a message answered with 0 still
      // counts as handled.
      if (result) *result = r;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  // Forgets an Enable from an earlier update, which would suppress the default below.
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    // Passing info makes this a probe that runs no command. If the update handler only set a check
    // mark, the item is enabled when target has a command row for the id and disabled when it has
    // none.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info) ? TRUE : FALSE);
  }
  return handled;
}

void CRecordCmdUI::OnEnable(BOOL on) {
  enabled = on ? 1 : 0;
  calls.push_back(on ? "Enable(1)" : "Enable(0)");
}

void CRecordCmdUI::OnSetCheck(int c) {
  check = c;
  calls.push_back("SetCheck(" + std::to_string(c) + ")");
}

void CRecordCmdUI::OnSetRadio(BOOL on) {
  radio = on ? 1 : 0;
  calls.push_back(on ? "SetRadio(1)" : "SetRadio(0)");
}

void CRecordCmdUI::OnSetText(const char* t) {
  // Tells a text set to "" from one that was never set.
  textSet = true;
  text = t;
  calls.push_back(std::string("SetText(") + t + ")");
}
