/*
 * Runs a small MDI application, two documents each with a view in its own child frame, and checks
 * how commands, updates, keys, closing and painting travel through it. The classes along the
 * command route append to the shared routeLog, so a test reads there which level took a command.
 * The fixture registers strings, menus, accelerators and the document template before it loads the
 * main frame, because the frame and the documents look them up by id. The last test needs no
 * application and fills a plain QMenuBar from a CMenu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QSplitter>
#include <QToolBar>

#include <string>
#include <vector>

#include "model/appbase.h"
#include "model/cmdmanager.h"
#include "platform/msgbox.h"
#include "platform/qt/controlbar.h"
#include "platform/qt/frame.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/qt/viewwnd.h"
#include "platform/strings.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

namespace test_frames {
namespace {

// Command 6000 + k is handled by route level k and every level after it, so the
// level that takes it is the first on the route.
enum Level { kView = 1, kDoc, kChild, kMain, kApp, kContainer };
constexpr UINT kFirst = 6000;
constexpr UINT kUpdated = 6010;   // the view's update handler disables and checks it
// Lies above the widest command range, 6001 to 6006, and has no update handler, so no class here
// answers for it.
constexpr UINT kNoHandler = 6099;
constexpr UINT kMainId = 7100;
constexpr UINT kDocId = 7101;

std::vector<std::string> routeLog;
void Note(const char* who, UINT id) { routeLog.push_back(std::string(who) + ":" + std::to_string(id - kFirst)); }

class RouteView : public CView {
  DECLARE_DYNCREATE(RouteView)
  DECLARE_MESSAGE_MAP()
 public:
  // OnFileNew hands no view back, so the constructor leaves its pointer here. Each new view
  // overwrites it: read it right after the call that creates the view.
  static inline RouteView* last = nullptr;
  RouteView() { last = this; }
  int draws = 0;
  void OnDraw(CDC* dc) override {
    ++draws;
    CBrush red(RGB(255, 0, 0));
    const CRect r(0, 0, 10, 10);
    dc->FillRect(&r, &red);
  }

 protected:
  void OnCmd(UINT id) { Note("view", id); }
  // Both states are the opposite of a fresh item's, so an item the handler never reached can't
  // pass for an updated one.
  void OnUpdate6010(CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(1);
  }
  void OnPane(CCmdUI* ui) { ui->SetText("pane text"); }
};
IMPLEMENT_DYNCREATE(RouteView, CView)
BEGIN_MESSAGE_MAP(RouteView, CView)
  ON_COMMAND_RANGE(kFirst + kView, kFirst + kView, OnCmd)
  ON_UPDATE_COMMAND_UI(kUpdated, OnUpdate6010)
  ON_UPDATE_COMMAND_UI(7200, OnPane)
END_MESSAGE_MAP()

class RouteDoc : public CDocument {
  DECLARE_DYNCREATE(RouteDoc)
  DECLARE_MESSAGE_MAP()
 protected:
  void OnCmd(UINT id) { Note("doc", id); }
};
IMPLEMENT_DYNCREATE(RouteDoc, CDocument)
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
  ON_COMMAND_RANGE(kFirst + kView, kFirst + kDoc, OnCmd)
END_MESSAGE_MAP()

class RouteChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(RouteChild)
  DECLARE_MESSAGE_MAP()
 protected:
  void OnCmd(UINT id) { Note("child", id); }
};
IMPLEMENT_DYNCREATE(RouteChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(RouteChild, CMDIChildWnd)
  ON_COMMAND_RANGE(kFirst + kView, kFirst + kChild, OnCmd)
END_MESSAGE_MAP()

class RouteMain : public CMDIFrameWnd {
  DECLARE_MESSAGE_MAP()
 public:
  CToolBar bar;
  CStatusBar status;
  // The bars need the frame's window as their parent, so the base class goes first. Returning -1
  // reports a failed creation, the window convention for OnCreate.
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    // The 0 is a separator and takes a place of its own: the buttons are at indexes 0 and 2.
    static const UINT buttons[] = {kUpdated, 0, kNoHandler};
    if (!bar.Create(this) || !bar.SetButtons(buttons, 3)) return -1;
    static const UINT panes[] = {0, 7200};
    if (!status.Create(this) || !status.SetIndicators(panes, 2)) return -1;
    return 0;
  }

 protected:
  void OnCmd(UINT id) { Note("main", id); }
};
BEGIN_MESSAGE_MAP(RouteMain, CMDIFrameWnd)
  ON_COMMAND_RANGE(kFirst + kView, kFirst + kMain, OnCmd)
END_MESSAGE_MAP()

class RouteApp : public CKestromAppBase {
  DECLARE_MESSAGE_MAP()
 protected:
  void OnCmd(UINT id) { Note("app", id); }
};
BEGIN_MESSAGE_MAP(RouteApp, CKestromAppBase)
  ON_COMMAND_RANGE(kFirst + kView, kFirst + kApp, OnCmd)
END_MESSAGE_MAP()

class RouteManager : public CPCommandManager {
  DECLARE_MESSAGE_MAP()
 protected:
  void OnCmd(UINT id) { Note("container", id); }
};
BEGIN_MESSAGE_MAP(RouteManager, CPCommandManager)
  ON_COMMAND_RANGE(kFirst + kView, kFirst + kContainer, OnCmd)
END_MESSAGE_MAP()

// The menu action of a command id in a frame's menu bar, as it is now.
QAction* FindAction(const QList<QAction*>& actions, UINT id) {
  for (QAction* a : actions) {
    if (QMenu* m = a->menu()) {
      // A pop-up without the id doesn't end the search; the loop goes on with the next item. The
      // pop-up's own action is never compared.
      if (QAction* found = FindAction(m->actions(), id)) return found;
    } else if (!a->isSeparator() && a->data().toUInt() == id) {
      return a;
    }
  }
  return nullptr;
}

QAction* MenuAction(QMainWindow* w, UINT id) { return FindAction(w->menuBar()->actions(), id); }

QMenu* TopMenu(QMainWindow* w, const QString& title) {
  for (QAction* a : w->menuBar()->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

class Frames : public ::testing::Test {
 protected:
  // The order counts: resources, command manager and template first, then the frame that loads
  // them, then m_pMainWnd, and only then the documents, whose child frames go into the main frame.
  void SetUp() override {
    routeLog.clear();
    // Has none of the route commands, so finding 6001 in the bar later proves that the document's
    // menu has replaced this one.
    res.AddMenu(kMainId, MenuRes{{MenuPopup("&File", {MenuCommand("&New", ID_FILE_NEW)}),
                                  MenuPopup("&Window", {MenuCommand("&Cascade", 33186)})}});
    res.AddMenu(kDocId, MenuRes{{MenuPopup("&File", {MenuCommand("Route &1", kFirst + kView),
                                                     MenuCommand("Route &2", kFirst + kDoc),
                                                     MenuCommand("Route &3", kFirst + kChild),
                                                     MenuCommand("Route &4", kFirst + kMain),
                                                     MenuCommand("Route &5", kFirst + kApp),
                                                     MenuCommand("Route &6", kFirst + kContainer),
                                                     MenuCommand("Route &7", kFirst + 7), MenuSeparator(),
                                                     MenuCommand("&Updated", kUpdated),
                                                     MenuCommand("&Nobody", kNoHandler)}),
                                 MenuPopup("&Window", {MenuCommand("&Tile", 33187)})}});
    // F2, written VK_F1 + 1, is in both tables with different commands: 6005 here, 6002 in the
    // document's. Delete and Ctrl+C are here because a text field wants them for itself.
    res.AddAccelerators(kMainId, {{FVIRTKEY | FCONTROL, 'M', kFirst + kMain},
                                  {FVIRTKEY, VK_F1 + 1, kFirst + kApp},
                                  {FVIRTKEY, VK_DELETE, kFirst + kMain},
                                  {FVIRTKEY | FCONTROL, 'C', kFirst + kMain}});
    res.AddAccelerators(kDocId, {{FVIRTKEY | FCONTROL, 'R', kFirst + kView}, {FVIRTKEY, VK_F1 + 1, kFirst + kDoc}});
    app.m_CmdManagers.AddTail(&manager);
    app.AddDocTemplate(new CMultiDocTemplate(kDocId, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild),
                                             RUNTIME_CLASS(RouteView)));
    main = new RouteMain;
    ASSERT_TRUE(main->LoadFrame(kMainId));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    app.OnFileNew();
    first = RouteView::last;
    app.OnFileNew();
    second = RouteView::last;
    ASSERT_NE(first, second);
  }
  // Asks app.m_pMainWnd and not main, because a test that closes the main frame leaves the former
  // null and the latter still set.
  void TearDown() override {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    app.m_CmdManagers.Remove(&manager);
    qttest::Settle();
  }

  // The document string is split at its line breaks: the second part, Doc, is the base of the
  // titles Doc1 and Doc2 the tests expect.
  CStringModule strings{"frames", {{kMainId, "Router"}, {kDocId, "\nDoc\nDoc\nDocs (*.doc)\n.doc"}}};
  CUiResourceModule res{"frames"};
  RouteApp app;
  RouteManager manager;
  RouteMain* main = nullptr;
  RouteView* first = nullptr;
  RouteView* second = nullptr;
};

}  // namespace

// Triggers the real menu items and compares the whole log, so a second handler for the same
// command would fail too. For 6003 the view (up to 6001) and the document (up to 6002) pass, and
// the child logs child:3.
TEST_F(Frames, AMenuCommandGoesAlongTheRouteAndStopsAtTheFirstHandler) {
  // Two documents, each in a child frame; the one opened last is active and its
  // document's menu is the main frame's.
  ASSERT_EQ(main->GetMDIChildren().size(), 2u);
  EXPECT_EQ(main->MDIGetActive()->GetActiveView(), second);
  EXPECT_NE(first->GetDocument(), second->GetDocument());
  const char* expected[] = {"view:1", "doc:2", "child:3", "main:4", "app:5", "container:6"};
  for (int k = kView; k <= kContainer; ++k) {
    routeLog.clear();
    QAction* a = MenuAction(main->GetMainWindow(), kFirst + k);
    ASSERT_NE(a, nullptr) << k;
    a->trigger();
    EXPECT_EQ(routeLog, std::vector<std::string>{expected[k - 1]}) << k;
  }
  // Nobody takes 6007: the route ends without a handler.
  routeLog.clear();
  EXPECT_FALSE(main->OnCmdMsg(kFirst + 7, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(routeLog.empty());
}

TEST_F(Frames, UpdateHandlersSetMenuItemsBeforeTheMenuShowsAndBarsAndPanesWhenIdle) {
  QMenu* file = TopMenu(main->GetMainWindow(), "&File");
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  QAction* updated = MenuAction(main->GetMainWindow(), kUpdated);
  QAction* nobody = MenuAction(main->GetMainWindow(), kNoHandler);
  ASSERT_TRUE(updated && nobody);
  EXPECT_FALSE(updated->isEnabled());
  EXPECT_TRUE(updated->isChecked());
  EXPECT_FALSE(nobody->isEnabled());  // no handler: disabled
  // It has no update handler but a command handler at the application, so the search for one must
  // run along the route and not stop at the view.
  EXPECT_TRUE(MenuAction(main->GetMainWindow(), kFirst + kApp)->isEnabled());

  // The idle timer runs the bars' and panes' handlers; a clock tests drive stands in.
  platform::ManualClock clock;
  // Puts the button back to plain and enabled, so the states checked after the tick can only come
  // from the idle update.
  main->bar.SetButtonStyle(0, TBBS_BUTTON);
  EXPECT_TRUE(main->bar.GetToolBar()->actions().at(0)->isEnabled());
  clock.Advance(kIdleUpdateMs);
  QAction* button = main->bar.GetToolBar()->actions().at(0);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(button->isChecked());
  EXPECT_FALSE(main->bar.GetToolBar()->actions().at(2)->isEnabled());
  EXPECT_EQ(main->status.GetPaneText(1), "pane text");
}

TEST_F(Frames, AStatusLineSentToTheFrameShowsInTheMessagePane) {
  const char* text = "Move Entity - Snap On";
  main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(main->status.GetPaneText(0), "Move Entity - Snap On");
}

TEST_F(Frames, TheWindowMenuListsTheChildrenAndActivatesOne) {
  QMenu* window = TopMenu(main->GetMainWindow(), "&Window");
  ASSERT_NE(window, nullptr);
  emit window->aboutToShow();
  std::vector<std::string> entries;
  // The id range leaves out the menu's own items, such as Tile. A checked entry gets a star, so
  // one comparison covers text, order and check mark.
  for (QAction* a : window->actions())
    if (a->data().toUInt() >= AFX_IDM_FIRST_MDICHILD && a->data().toUInt() <= AFX_IDM_WINDOW_LIST) entries.push_back(a->text().toStdString() + (a->isChecked() ? "*" : ""));
  EXPECT_EQ(entries, (std::vector<std::string>{"&1 Doc2*", "&2 Doc1"}));
  // Opening it again lists them again, not twice.
  emit window->aboutToShow();
  // Entries added without removing the old ones would give 4.
  int listed = 0;
  for (QAction* a : window->actions())
    listed += a->data().toUInt() >= AFX_IDM_FIRST_MDICHILD && a->data().toUInt() <= AFX_IDM_WINDOW_LIST;
  EXPECT_EQ(listed, 2);
  MenuAction(main->GetMainWindow(), AFX_IDM_FIRST_MDICHILD + 1)->trigger();
  EXPECT_EQ(main->MDIGetActive()->GetActiveView(), first);
  EXPECT_EQ(main->GetWindowTextString(), "Router - Doc1");
}

TEST_F(Frames, ClosingAChildTakesItsDocumentAndTheOtherBecomesActive) {
  platform::ScriptedMessageBoxes boxes;
  CMDIChildWnd* active = main->MDIGetActive();
  active->SendMessage(WM_CLOSE);  // unmodified: nothing to ask
  qttest::Settle();
  ASSERT_EQ(main->GetMDIChildren().size(), 1u);
  EXPECT_EQ(main->MDIGetActive()->GetActiveView(), first);
  POSITION tp = app.GetFirstDocTemplatePosition();
  EXPECT_EQ(app.GetNextDocTemplate(tp)->GetDocCount(), 1);
  // A modified document asks; Cancel keeps the frame.
  first->GetDocument()->SetModifiedFlag();
  // Queued before the close, because the question comes up inside SendMessage.
  boxes.Answer(IDCANCEL);
  main->MDIGetActive()->SendMessage(WM_CLOSE);
  EXPECT_EQ(main->GetMDIChildren().size(), 1u);
  EXPECT_EQ(boxes.LastText(), "Save changes to Doc1?");
  // The main frame closing asks again; No lets everything go.
  boxes.Answer(IDNO);
  main->SendMessage(WM_CLOSE);
  qttest::Settle();
  // The closed frame is no longer the application's main window, which is what makes TearDown skip
  // its DestroyWindow.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(Frames, AViewDrawsIntoItsBackBufferWhenInvalidated) {
  CViewWnd* wnd = main->MDIGetActive()->GetViewWnd(second);
  ASSERT_NE(wnd, nullptr);
  wnd->GetWidget()->resize(50, 40);
  wnd->Invalidate();
  const int before = second->draws;
  wnd->UpdateWindow();
  EXPECT_EQ(second->draws, before + 1);
  EXPECT_EQ(wnd->GetBackBuffer().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(wnd->GetBackBuffer().pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);  // erased white
  // Nothing invalid: nothing drawn again.
  wnd->UpdateWindow();
  EXPECT_EQ(second->draws, before + 1);
}

TEST_F(Frames, KeysOfTheAcceleratorTablesBecomeCommandsTheChildFramesFirst) {
  QWidget* view = main->MDIGetActive()->GetViewWnd(second)->GetWidget();
  qttest::Key(view, Qt::Key_R, Qt::ControlModifier);
  qttest::Key(view, Qt::Key_M, Qt::ControlModifier);
  qttest::Key(view, Qt::Key_F2);  // both tables have it: the child's wins
  qttest::Key(view, Qt::Key_R);   // without Ctrl it is no accelerator
  EXPECT_EQ(routeLog, (std::vector<std::string>{"view:1", "main:4", "doc:2"}));
}

// Delete and Ctrl+C are both bound to 6004 in the main table, yet the field must use them for
// editing and log nothing; Ctrl+M and F2 mean nothing to it and become commands.
TEST_F(Frames, ATextFieldKeepsTheKeysItEditsWithAndPassesTheOthersOn) {
  CEdit edit;
  // The parent is the main frame and not a child frame, so the document's accelerator table is out
  // of play: F2 gives 6005 here, not 6002.
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), main, 941));
  edit.GetWidget()->setFocus();
  QWidget* field = edit.GetWidget();
  qttest::Key(field, Qt::Key_Delete);
  qttest::Key(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(routeLog.empty());
  qttest::Key(field, Qt::Key_M, Qt::ControlModifier);
  qttest::Key(field, Qt::Key_F2);
  EXPECT_EQ(routeLog, (std::vector<std::string>{"main:4", "app:5"}));
  routeLog.clear();
  // Outside a text field the same keys are commands.
  qttest::Key(main->MDIGetActive()->GetViewWnd(second)->GetWidget(), Qt::Key_Delete);
  EXPECT_EQ(routeLog, (std::vector<std::string>{"main:4"}));
}

namespace {

class SplitChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(SplitChild)
 public:
  CSplitterWnd split;
  // Fills the frame with two rows instead of the template's single view. The lower row is made
  // first, so order of creation and order on screen differ. Both get the same context, which ties
  // them to the same document; the first failure stops the rest.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    return split.CreateStatic(this, 2, 1) && split.CreateView(1, 0, RUNTIME_CLASS(RouteView), CSize(0, 200), context) &&
           split.CreateView(0, 0, RUNTIME_CLASS(RouteView), CSize(0, 80), context);
  }
};
IMPLEMENT_DYNCREATE(SplitChild, CMDIChildWnd)

}  // namespace

TEST_F(Frames, ASplitterFrameHoldsTwoViewsOfItsDocumentInOrder) {
  CStringModule more("split", {{7102, "\nSplit\nSplit"}});
  app.AddDocTemplate(new CMultiDocTemplate(7102, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(SplitChild),
                                           RUNTIME_CLASS(RouteView)));
  // The fixture's template comes first in the list, so the second one fetched is the splitter's.
  POSITION pos = app.GetFirstDocTemplatePosition();
  app.GetNextDocTemplate(pos);
  CDocTemplate* split = app.GetNextDocTemplate(pos);
  CDocument* doc = split->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetViewCount(), 2);
  auto* frame = dynamic_cast<SplitChild*>(main->MDIGetActive());
  ASSERT_NE(frame, nullptr);
  CWnd* top = frame->split.GetPane(0, 0);
  CWnd* bottom = frame->split.GetPane(1, 0);
  ASSERT_TRUE(top && bottom);
  auto* splitter = qobject_cast<QSplitter*>(frame->split.GetWidget());
  // The upper pane was created second; placing widgets in order of creation would put it at 1.
  EXPECT_EQ(splitter->widget(0), CWidgetWnd::WidgetOf(top));
  EXPECT_EQ(splitter->widget(1), CWidgetWnd::WidgetOf(bottom));
  EXPECT_EQ(frame->split.GetPane(2, 0), nullptr);
  // The frame closing takes both views and the document.
  frame->SendMessage(WM_CLOSE);
  qttest::Settle();
  EXPECT_EQ(split->GetDocCount(), 0);
}

}  // namespace test_frames

namespace test_frames {

// An update handler that rebuilds its pop-up as it opens and redraws the bar (the
// table and material lists do) once cleared the bar under the opening menu, which
// closed before the user saw it.
TEST(MenuBarPopUps, APopUpRebuiltAsItOpensStaysOpenWithItsNewItems) {
  CMenu bar;
  bar.CreateMenu();
  CMenu tables;
  tables.CreatePopupMenu();
  tables.AppendMenu(MF_STRING, 401, "Table &1");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(tables.GetSafeHmenu()), "T&able");
  QMenuBar qbar;
  int opened = 0;
  // A std::function and not auto, because the lambda passes itself on and must be able to name its
  // own variable.
  std::function<void(CMenu*, int)> onOpen = [&](CMenu* popup, int) {
    ++opened;
    popup->AppendMenu(MF_STRING, 401 + static_cast<UINT>(popup->GetMenuItemCount()), "Table &n");
    // Refills the bar while its menu is opening. The bar's own items haven't changed, so the QMenu
    // being opened must be kept.
    bar.FillMenuBar(&qbar, nullptr, onOpen);
  };
  bar.FillMenuBar(&qbar, nullptr, onOpen);
  ASSERT_EQ(qbar.actions().size(), 1);
  // Turns null when the menu is deleted, so it shows whether the refill replaced it.
  QPointer<QMenu> sub = qbar.actions().at(0)->menu();
  ASSERT_FALSE(sub.isNull());
  // Opened from the bar, as a click on its title does.
  qbar.show();
  qbar.setActiveAction(qbar.actions().at(0));
  QCoreApplication::processEvents();
  // processEvents can leave deferred deletes pending; sending them here makes a menu that was only
  // marked for deletion really go, so the next check sees it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(sub.isNull());
  EXPECT_TRUE(sub->isVisible());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(sub->actions().size(), 2);
  sub->hide();

  // A new item on the bar itself does make the bar again.
  CMenu help;
  help.CreatePopupMenu();
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.GetSafeHmenu()), "&Help");
  bar.FillMenuBar(&qbar, nullptr, onOpen);
  EXPECT_EQ(qbar.actions().size(), 2);
}

}  // namespace test_frames
