/*
 * Tests the MDI frame base classes and the dynamic property sheet on real windows. The fixture
 * loads a main frame, registers one document template and opens a new document, so each test
 * starts with an active child frame whose shared menu is showing. The frame tests then call the
 * child directly and read the outcome from the main frame's menu, from the messages it recorded or
 * from toolbar geometry. The sheet tests put page managers in the application's list, or script a
 * modal run and measure the buttons while the sheet is open.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolBar>

#include <memory>
#include <vector>

#include "controls/dynpropsheet.h"
#include "controls/framebases.h"
#include "controls/tests/controlsupport.h"
#include "model/cmdmanager.h"
#include "platform/qt/ddx.h"
#include "platform/strings.h"
#include "platform/uires.h"

namespace test_framebases {
namespace {

constexpr UINT kMainId = 7300;
// One id ties the child's menu, its string entry and the document template together, so all three
// must change together.
constexpr UINT kChildId = 7301;

// The main frame keeps the menu messages its children pass on.
class Main : public CMainFrameBase {
  DECLARE_MESSAGE_MAP()
 public:
  struct Got {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Messages in order of arrival. The handlers return without calling the base, so the test sees
  // exactly what was delivered.
  std::vector<Got> got;
  CToolBar left, next;
  // Passes on the base's -1 and answers -1 itself when a bar fails, which makes LoadFrame fail and
  // stops SetUp.
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CMainFrameBase::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.ActivateMainIndicators()) return -1;
    static const UINT a[] = {1, 2}, b[] = {3};
    if (!left.Create(this) || !left.SetButtons(a, 2) || !next.Create(this) || !next.SetButtons(b, 1)) return -1;
    left.SetBarStyle(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
    return 0;
  }

 protected:
  LRESULT OnInit(WPARAM w, LPARAM l) {
    got.push_back({WM_INITMENUPOPUP, w, l});
    return 0;
  }
  LRESULT OnSelect(WPARAM w, LPARAM l) {
    got.push_back({WM_MENUSELECT, w, l});
    return 0;
  }
};
BEGIN_MESSAGE_MAP(Main, CMainFrameBase)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInit)
  ON_MESSAGE(WM_MENUSELECT, OnSelect)
END_MESSAGE_MAP()

class MenuDoc : public CDocument {
  DECLARE_DYNCREATE(MenuDoc)
 public:
  // Static because the template creates the document itself and a test has no chance to set it up.
  // It doesn't own the menu.
  static inline CMenu* defaultMenu = nullptr;
  HMENU GetDefaultMenu() override { return defaultMenu ? defaultMenu->GetSafeHmenu() : nullptr; }
};
IMPLEMENT_DYNCREATE(MenuDoc, CDocument)

class PlainView : public CView {
  DECLARE_DYNCREATE(PlainView)
};
IMPLEMENT_DYNCREATE(PlainView, CView)

class FrameBases : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer outlives the local menus of a test, so each test begins with none.
    MenuDoc::defaultMenu = nullptr;
    res.AddMenu(kMainId, MenuRes{{MenuPopup("&File", {MenuCommand("&New", ID_FILE_NEW)})}});
    res.AddMenu(kChildId, MenuRes{{MenuPopup("&Edit", {MenuCommand("&Cut", 57635)})}});
    app.AddDocTemplate(new CMultiDocTemplate(kChildId, RUNTIME_CLASS(MenuDoc), RUNTIME_CLASS(KRChildFrame),
                                             RUNTIME_CLASS(PlainView)));
    main = new Main;
    ASSERT_TRUE(main->LoadFrame(kMainId));
    // The main frame has to be in place before OnFileNew, because the new child frame becomes its
    // MDI child.
    app.m_pMainWnd = main;
    app.OnFileNew();
    child = dynamic_cast<KRChildFrame*>(main->MDIGetActive());
    ASSERT_NE(child, nullptr);
  }
  void TearDown() override {
    // The pointer is null if SetUp stopped at LoadFrame, before it was set.
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    qttest::Settle();
  }
  // Text of the first top-level item, or an empty string when the frame has no menu.
  CString TopMenuText() const {
    CString s;
    if (main->GetMenu()) main->GetMenu()->GetMenuString(0, s, MF_BYPOSITION);
    return s;
  }

  // Declared before app, so the strings and menus are there when app is built and are destroyed
  // after it.
  CStringModule strings{"bases", {{kChildId, "\nPiece\nPiece"}}};
  CUiResourceModule res{"bases"};
  controltest::EntryApp app;
  Main* main = nullptr;
  KRChildFrame* child = nullptr;
};

}  // namespace

TEST_F(FrameBases, AChildFrameInstallsTheAlternativeTheDocumentsOrItsSharedMenu) {
  EXPECT_EQ(TopMenuText(), "&Edit");  // its shared menu, the template's
  CMenu alternative, docMenu;
  alternative.AppendMenu(MF_STRING, 1, "Alternative");
  docMenu.AppendMenu(MF_STRING, 2, "Document");
  child->OnUpdateFrameMenu(TRUE, nullptr, alternative.GetSafeHmenu());
  EXPECT_EQ(TopMenuText(), "Alternative");
  // With no alternative passed, the document's menu wins over the shared one.
  MenuDoc::defaultMenu = &docMenu;
  child->OnUpdateFrameMenu(TRUE, nullptr, nullptr);
  EXPECT_EQ(TopMenuText(), "Document");
  // Deactivating changes nothing; so does a frame with no menu at all.
  child->OnUpdateFrameMenu(FALSE, nullptr, alternative.GetSafeHmenu());
  EXPECT_EQ(TopMenuText(), "Document");
  MenuDoc::defaultMenu = nullptr;
  // Now all three sources are empty, so activating finds nothing to install and the last menu
  // stays.
  child->m_hMenuShared = nullptr;
  child->OnUpdateFrameMenu(TRUE, nullptr, nullptr);
  EXPECT_EQ(TopMenuText(), "Document");
}

TEST_F(FrameBases, MenuMessagesGoOnToTheMainFrameAndTheClosingOneOnce) {
  // Only the handle travels in the posted messages, so the popup must live until they are
  // dispatched.
  CMenu popup;
  popup.AppendMenu(MF_STRING, 57635, "Cu&t");
  child->OnInitMenuPopup(&popup, 3, TRUE);
  child->OnMenuSelect(0x1234, 0x0080, popup.GetSafeHmenu());
  child->OnMenuSelect(0, 0xFFFF, nullptr);  // the menu closes
  child->OnMenuSelect(0, 0xFFFF, nullptr);  // and again: not passed on
  EXPECT_TRUE(main->got.empty());  // posted, not sent
  platform::DispatchPostedMessages();
  // Three from four calls: the second closing message is dropped.
  ASSERT_EQ(main->got.size(), 3u);
  EXPECT_EQ(main->got[0].message, WM_INITMENUPOPUP);
  EXPECT_EQ(main->got[0].wParam, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()));
  // The index 3 is in the low word and the system menu flag, 1 for TRUE, in the high word.
  EXPECT_EQ(main->got[0].lParam, 0x00010003);
  // The item id 0x1234 is in the low word and the flags 0x0080 in the high word.
  EXPECT_EQ(main->got[1].wParam, 0x00801234u);
  EXPECT_EQ(main->got[1].lParam, reinterpret_cast<LPARAM>(popup.GetSafeHmenu()));
  EXPECT_EQ(main->got[2].lParam, 0);
}

TEST_F(FrameBases, TheApplicationsActivityDecidesWhetherAnActivatingClickIsEaten) {
  EXPECT_EQ(child->m_nMode, 9);
  EXPECT_EQ(child->MouseActivateAnswer(), MA_ACTIVATE);
  child->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(child->MouseActivateAnswer(), MA_ACTIVATEANDEAT);
  child->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(child->m_bAppActive, TRUE);
  const CRuntimeClass* cls = CRuntimeClass::FromName("KRChildFrame");
  ASSERT_NE(cls, nullptr);
  // CreateObject hands over a new object, which the pointer deletes through CObject's virtual
  // destructor.
  std::unique_ptr<CObject> made(cls->CreateObject());
  EXPECT_NE(dynamic_cast<KRChildFrame*>(made.get()), nullptr);
}

TEST_F(FrameBases, ABarDocksRightOfAnotherOnItsDockBar) {
  main->ShowWindow(SW_SHOW);
  CToolBar a, b, c;
  static const UINT ids[] = {1, 2};
  ASSERT_TRUE(a.Create(child) && a.SetButtons(ids, 2));
  // c is created before b, so b can't end up between a and c merely by order of creation.
  ASSERT_TRUE(c.Create(child) && c.SetButtons(ids, 1));
  ASSERT_TRUE(b.Create(child, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM) && b.SetButtons(ids, 1));
  a.SetBarStyle(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);  // top is tested first
  QMainWindow* w = child->GetMainWindow();
  EXPECT_EQ(w->toolBarArea(b.GetToolBar()), Qt::BottomToolBarArea);
  // Despite its name, the call puts its first bar to the right of its second.
  child->DockControlBarLeftOf(&b, &a);
  EXPECT_EQ(w->toolBarArea(b.GetToolBar()), Qt::TopToolBarArea);
  // Between a and the bar that was right of it.
  child->RecalcLayout();
  const int ax = a.GetToolBar()->geometry().left(), bx = b.GetToolBar()->geometry().left(),
            cx = c.GetToolBar()->geometry().left();
  EXPECT_LT(ax, bx);
  EXPECT_LT(bx, cx);
}

// A bar docked right of another joins that bar's row, even a row with others below it.
TEST_F(FrameBases, ABarDockedRightOfAnotherJoinsItsRow) {
  main->ShowWindow(SW_SHOW);
  CToolBar a, b, c, d;
  static const UINT ids[] = {1, 2};
  for (CToolBar* t : {&a, &b, &c, &d}) ASSERT_TRUE(t->Create(child) && t->SetButtons(ids, 2));
  child->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
  child->DockControlBarInNewRow(&b, AFX_IDW_DOCKBAR_TOP);
  // The lower row is extended first. Adding c to a then has to widen the upper row although
  // another row already follows it.
  child->DockControlBarLeftOf(&d, &b);
  child->DockControlBarLeftOf(&c, &a);
  child->RecalcLayout();
  auto g = [](CToolBar& t) { return t.GetToolBar()->geometry(); };
  EXPECT_EQ(g(c).top(), g(a).top());
  EXPECT_LT(g(a).left(), g(c).left());
  EXPECT_EQ(g(d).top(), g(b).top());
  EXPECT_LT(g(b).left(), g(d).left());
  // Proves that there really are two rows; without it the checks on equal tops could pass with
  // every bar in one row.
  EXPECT_GT(g(b).top(), g(a).top());
  EXPECT_EQ(child->GetMainWindow()->toolBarArea(c.GetToolBar()), Qt::TopToolBarArea);
}

TEST_F(FrameBases, TheMainFrameBaseShowsTheLocationAndHasNoPrintPreview) {
  main->UpdateCurrentLocation(point2d(1.5, 2.0));
  EXPECT_EQ(main->m_wndStatusBar.GetPaneText(10), "1.500,2.000");
  EXPECT_FALSE(main->ClosePrintPreviewIfOpen());
  // Nothing is checked after these two calls; they only have to run through.
  main->DeActivateSharedTools();
  main->ActivateSharedTools();
}

// Property pages from the command managers.

namespace {

// Counts live pages, up in the constructor and down in the destructor, so a test can tell who
// deletes them and when.
int pagesAlive = 0;

class CountedPage : public CPropertyPage {
 public:
  explicit CountedPage(const char* caption) : CPropertyPage(DialogRes{caption, {DlgEdit(100)}}) { ++pagesAlive; }
  ~CountedPage() override { --pagesAlive; }
};

// Answers both overloads, each for one name only. The editor's manager below answers just the
// entity list one.
class PageManager : public CPCommandManager {
 public:
  void AddPropertyPage(CDynamicPropertySheet* sheet, PatternList*, void*, CString& name) override {
    if (name == "PatternProperties") sheet->AddPage(new CountedPage("Grading"));
  }
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList*, void*, CString& name) override {
    if (name == "NotchProperties") sheet->AddPage(new CountedPage("Pattern notch"));
  }
};

class EditorPageManager : public CECommandManager {
 public:
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList*, void*, CString& name) override {
    if (name == "NotchProperties") sheet->AddPage(new CountedPage("Editor notch"));
  }
};

}  // namespace

TEST_F(FrameBases, ADynamicSheetTakesPagesFromTheManagersAndDeletesThem) {
  PageManager pm;
  EditorPageManager em;
  // The list holds the addresses of locals, so they are taken out again before the managers go out
  // of scope.
  app.m_CmdManagers.AddTail(&pm);
  app.m_CmdManagers.AddTail(&em);
  {
    CDynamicPropertySheet sheet("Notch Properties");
    CString name("NotchProperties");
    // The cast gives the null pointer a type, which selects the overload. Both managers answer
    // this name, hence two pages.
    sheet.LoadPagesFromDlls(static_cast<CEntityList*>(nullptr), nullptr, name);
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0)->GetCaption(), "");  // captions come from the tables when built
    CString other("PatternProperties");
    sheet.LoadPagesFromDlls(static_cast<PatternList*>(nullptr), nullptr, other);
    // Only the pattern manager answers this name, and the new page joins the two already there: 2
    // + 1 = 3.
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(pagesAlive, 3);  // never shown, still the sheet's
  }
  EXPECT_EQ(pagesAlive, 0);
  app.m_CmdManagers.Remove(&pm);
  app.m_CmdManagers.Remove(&em);
}

TEST_F(FrameBases, ADynamicSheetHidesHelpAndLinesUpTheButtonsAsked) {
  CDynamicPropertySheet sheet("Sheet");
  sheet.AddPage(new CountedPage("One"));
  qt::ScriptedModals modals;
  // Runs inside DoModal, when the buttons exist and can be measured.
  modals.Then([&](CWidgetWnd& s) {
    // Left top corner of a button in the sheet's client coordinates, so that it can be compared
    // with the client rectangle.
    auto position = [&](int id) {
      CRect r;
      s.GetDlgItem(id)->GetWindowRect(&r);
      POINT p{r.left, r.top};
      s.ScreenToClient(&p);
      return CPoint(p);
    };
    EXPECT_FALSE(s.GetDlgItem(IDHELP)->IsWindowVisible());
    EXPECT_TRUE(s.GetDlgItem(IDOK)->IsWindowVisible());
    const CPoint ok = position(IDOK), apply = position(ID_APPLY_NOW);
    CRect okRect, cancelRect, client;
    s.GetDlgItem(IDOK)->GetWindowRect(&okRect);
    s.GetDlgItem(IDCANCEL)->GetWindowRect(&cancelRect);
    s.GetClientRect(&client);
    const int w = okRect.Width(), g = cancelRect.left - okRect.right;
    // The first two flags stand for OK and Cancel. With 0 as the last argument the button goes to
    // the right end, two gaps short of the edge.
    sheet.AlignPropertySheetButtons(0, 1, 0, 0);
    EXPECT_EQ(position(IDCANCEL), CPoint(client.right - 2 * g - w, ok.y));
    EXPECT_EQ(position(IDOK), ok);  // not asked: left in place
    EXPECT_EQ(position(ID_APPLY_NOW), apply);
    // The gap is measured again each time, from where the buttons are now.
    s.GetDlgItem(IDOK)->GetWindowRect(&okRect);
    s.GetDlgItem(IDCANCEL)->GetWindowRect(&cancelRect);
    const int g2 = cancelRect.left - okRect.right;
    sheet.AlignPropertySheetButtons(1, 1, 0, 2);
    // With a client width of 500, buttons 75 wide and a gap of 6, Cancel went to 500 - 12 - 75 =
    // 413. If OK ends at 332, the new gap is 81, so x = (500 - 162 - 150 - 81) / 2 = 53 and Cancel
    // lands at 53 + 75 + 81 = 209.
    const int x = (client.right - 2 * g2 - 2 * w - g2) / 2;
    EXPECT_EQ(position(IDOK), CPoint(x, ok.y));
    EXPECT_EQ(position(IDCANCEL), CPoint(x + w + g2, ok.y));
    sheet.HidePropertySheetButtons(0, 0, 1, 0);
    EXPECT_FALSE(s.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
    // Ends the modal loop; DoModal wouldn't return without it.
    qt::ClickButton(s, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

}  // namespace test_framebases
