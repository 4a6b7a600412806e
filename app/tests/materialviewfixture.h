// A marker opened in the program with its table view's client area 800 by 401 pixels (6.667 pixels
// an inch across a 60-inch material), the test's clock in force, and mouse events
// sent to the view's window as the event loop would deliver them.
#pragma once

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/marker/tests/markerfixture.h"
#include "app/tests/programfixture.h"
#include "app/views/materialview.h"
#include "app/views/tableframe.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "model/table.h"
#include "platform/qt/menu.h"
#include "platform/qt/viewwnd.h"
#include "platform/winmsg.h"

namespace mviewtest {

// A project of one 60-inch material (or more), one table, and copies of 10 by 8 inch
// pieces "A" at (10, -15) and "B" at (40, -40).
struct MarkerShape {
  int materials = 1;
  int tables = 1;
};

inline void BuildMarker(CProject& project, const MarkerShape& shape) {
  EPattern* a = markertest::RectPattern(10, 8);
  a->SetName("A");
  EPattern* b = markertest::RectPattern(10, 8);
  b->SetName("B");
  project.m_Patterns.AddTail(a);
  project.m_Patterns.AddTail(b);
  for (int i = 0; i < shape.materials; ++i) {
    auto* m = new Material;
    m->m_Name.Format("Cloth %d", i + 1);
    m->m_Width = 60.0;
    for (int t = 0; t < shape.tables; ++t) m->m_Tables.Add(new CTable);
    m->SetCurTable(1);
    project.m_Materials.AddMaterial(m);
  }
  project.SetCurMaterialIndex(0);
  CTable* table = project.GetCurTable();
  for (auto [p, at] : {std::pair{a, point2d(10, -15)}, std::pair{b, point2d(40, -40)}}) {
    auto* c = new Copy(at, angle(0.0), p, false);
    c->UpdateData();
    table->AddCopy(c);
  }
}

class ViewTest : public apptest::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    settings->WriteInt("WindowSettings", "MDIMax", 0);
    // No dialogs unless a test asks for them.
    settings->WriteInt("User", "show inc rotate dlg", 0);
    settings->WriteInt("User", "show duplicate offset dlg", 0);
    ASSERT_TRUE(Start({}));
    clock = std::make_unique<platform::ManualClock>(1000);
  }
  void TearDown() override {
    CMenu::SetTrackHook(nullptr);
    ClipCursor(nullptr);
    ReleaseCapture();
    clock.reset();
    Program::TearDown();
  }

  // Opens the marker and sizes its table view.
  void Open(const MarkerShape& shape = {}, int width = 800, int height = 401) {
    CProject project;
    BuildMarker(project, shape);
    const std::string path = Path("marker.pat");
    CString error;
    ASSERT_TRUE(SaveProject(path.c_str(), project, error)) << error.c_str();
    OpenFile(path, width, height);
  }
  void OpenFile(const std::string& path, int width = 800, int height = 401) {
    doc = dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    for (POSITION pos = doc->GetFirstViewPosition(); pos && !view;)
      view = dynamic_cast<MaterialView*>(doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    QWidget* w = Widget();
    QWidget* sub = w;
    while (sub && !qobject_cast<QMdiSubWindow*>(sub)) sub = sub->parentWidget();
    ASSERT_NE(sub, nullptr);
    Main()->GetWidget()->resize(1400, 1000);
    sub->showNormal();
    qttest::Settle();
    for (int i = 0; i < 4 && (Client().width() != width || Client().height() != height); ++i) {
      sub->resize(sub->width() + width - Client().width(), sub->height() + height - Client().height());
      qttest::Settle();
    }
    // In the table window the splitter halves the height: the strip above takes the rest.
    if (auto* frame = dynamic_cast<CTableChildFrame*>(view->GetWindow()->GetParentFrame())) {
      for (int i = 0; i < 4 && Client().height() != height; ++i) {
        auto* strip = dynamic_cast<CWidgetWnd*>(frame->GetSplitter().GetPane(0, 0));
        const int stripHeight = strip ? strip->GetWidget()->height() : 0;
        frame->GetSplitter().SetRowInfo(0, stripHeight - (height - Client().height()), 0);
        frame->GetSplitter().RecalcLayout();
        qttest::Settle();
      }
      // The table pane is the one the user works in, as after a click in it.
      frame->SetActiveView(view);
    }
    ASSERT_EQ(Client().width(), width);
    ASSERT_EQ(Client().height(), height);
    Dispatch();
  }

  QWidget* Widget() const { return view->GetWindow()->GetWidget(); }
  // The view's client area: the window less its scroll bar.
  QSize Client() const {
    CRect r;
    view->GetWindow()->GetClientRect(&r);
    return QSize(r.Width(), r.Height());
  }
  CTable* Table() const { return doc->m_Project.GetCurTable(); }
  Copy* CopyOf(const char* name) const {
    for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;) {
      Copy* c = Table()->GetCopyList().GetNextCopy(pos);
      if (c->GetPattern() && c->GetPattern()->GetName() == name) return c;
    }
    return nullptr;
  }
  QPoint At(const point2d& p) const {
    const CPoint c = view->TableToClient(p);
    return QPoint(c.x, c.y);
  }
  QPoint At(const char* copy) const { return At(CopyOf(copy)->GetPosition()); }
  double Scale() const { return view->GetTransform().GetMatrix()[0]; }

  // Posted messages (the re-fits) and the event loop's work.
  void Dispatch() {
    platform::DispatchPostedMessages();
    qttest::Settle();
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = Widget();
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QCoreApplication::sendEvent(w, &e);
  }
  void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, b, b, mods);
  }
  void MoveTo(QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, held, mods);
  }
  void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonRelease, at, b, Qt::NoButton, mods);
  }
  // A left drag of a copy: press, time passes, one move, release.
  void DragCopy(const char* name, int dx, DWORD waitMs) {
    const QPoint from = At(name);
    Press(from);
    clock->Advance(waitMs);
    MoveTo(from + QPoint(dx, 0), Qt::LeftButton);
    Release(from + QPoint(dx, 0));
  }
  void Wheel(int delta) {
    QWidget* w = Widget();
    const QPoint at(100, 100);
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
  }

  // The items of a menu as the program shows it: its update handlers run first.
  std::vector<std::pair<UINT, std::string>> Items(CMenu* menu) {
    Main()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->GetSafeHmenu()), 0);
    std::vector<std::pair<UINT, std::string>> items;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      CString text;
      menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      items.emplace_back(menu->GetMenuItemID(i), text.c_str());
    }
    return items;
  }
  CMenu* TopMenu(const char* title) const {
    CMenu* bar = Main()->GetMenu();
    for (int i = 0; bar && i < bar->GetMenuItemCount(); ++i) {
      CString text;
      bar->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      if (text == title) return bar->GetSubMenu(i);
    }
    return nullptr;
  }
  // A command as the menus send it.
  void Command(UINT id) { Main()->SendMessage(WM_COMMAND, id, 0); }
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(Main(), TRUE);
    return ui;
  }

  std::unique_ptr<platform::ManualClock> clock;
  CKestromDoc* doc = nullptr;
  MaterialView* view = nullptr;
};

// A menu text without its mnemonics and keys: "&Undo\tCtrl-Z" reads "Undo".
inline std::string Plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') break;
    if (c != '&') out += c;
  }
  return out;
}

}  // namespace mviewtest
