/*
 * Lets the user pick a colour, starting from the current one, and changes it only when a choice is
 * confirmed. While a ScriptedColors object exists, its queued answers replace the Qt dialog, one
 * per call in the order they were added.
 */
#include "controls/colorchooser.h"

#include <QColorDialog>

#include "platform/qt/widgetwnd.h"

namespace {
qt::ScriptedColors* gScripted = nullptr;
}

bool ChooseColorDlg(CWnd* parent, COLORREF& color) {
  if (qt::ScriptedColors* s = qt::ScriptedColors::Current()) {
    s->lastStart = color;
    ++s->shown;
    bool ok = false;
    COLORREF chosen = color;
    if (!s->Next(ok, chosen)) {
      // With the queue used up, the call is counted and acts as a cancel; no real dialog opens.
      ++s->unexpected;
      return false;
    }
    if (ok) color = chosen;
    return ok;
  }
  const QColor start(GetRValue(color), GetGValue(color), GetBValue(color));
  const QColor c = QColorDialog::getColor(start, CWidgetWnd::WidgetOf(parent));
  if (!c.isValid()) return false;
  color = RGB(c.red(), c.green(), c.blue());
  return true;
}

namespace qt {

// Objects must end in reverse order of creation, since each restores the one it replaced.
ScriptedColors::ScriptedColors() : previous_(gScripted) { gScripted = this; }
ScriptedColors::~ScriptedColors() { gScripted = previous_; }

ScriptedColors& ScriptedColors::Choose(COLORREF color) {
  answers_.emplace_back(true, color);
  return *this;
}

ScriptedColors& ScriptedColors::Cancel() {
  answers_.emplace_back(false, 0);
  return *this;
}

ScriptedColors* ScriptedColors::Current() { return gScripted; }

bool ScriptedColors::Next(bool& ok, COLORREF& color) {
  if (answers_.empty()) return false;
  ok = answers_.front().first;
  if (ok) color = answers_.front().second;
  answers_.pop_front();
  return true;
}

}  // namespace qt
