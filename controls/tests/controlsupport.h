// What the control tests share: the desktop test environment, and an application that
// keeps the point entries (command 1324) that reach it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/numedit.h"
#include "model/appbase.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/qt/dialog.h"
#include "platform/qt/tests/qttestsupport.h"

namespace controltest {

struct Entry {
  double x;
  double y;
  int type;
};

class EntryApp : public CKestromAppBase {
 public:
  std::vector<Entry> entries;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
    if (id == ID_POINT_ENTRY && code == CN_COMMAND && extra && !handlerInfo) {
      const auto* e = static_cast<const Pt2dEntry*>(extra);
      entries.push_back({e->point->x, e->point->y, e->type});
      return TRUE;
    }
    return CKestromAppBase::OnCmdMsg(id, code, extra, handlerInfo);
  }
};

// A dialog's fields by id, as the dialog tests use them.
inline std::string Text(CWidgetWnd& d, int id) {
  CString s;
  d.GetDlgItemText(id, s);
  return s.str();
}
inline void Set(CWidgetWnd& d, int id, const char* text) { d.GetDlgItem(id)->SetWindowText(text); }
// Types into a field and leaves it, as a person would.
inline void Enter(CWidgetWnd& d, int id, const char* text) {
  QWidget* w = d.FindChildById(id);
  d.GetDlgItem(id)->SetWindowText(text);
  qttest::FocusIn(w);
  qttest::FocusOut(w);
}
inline bool Enabled(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
// A click toggles a check box (and checks a radio button): it starts from the other state.
inline void Click(CWidgetWnd& d, int id, bool check) {
  d.CheckDlgButton(id, check ? 0 : 1);
  qt::ClickButton(d, id);
}

// A dialog test: inches, no remembered values or places, every scripted dialog and
// message box used.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    Profile().DeleteSection("User");
    Profile().DeleteSection("Dialogs");
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    Profile().DeleteSection("User");
    Profile().DeleteSection("Dialogs");
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
  }
  int saved = 0;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
};

}  // namespace controltest
