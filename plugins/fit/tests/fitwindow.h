// The fit editor opened offscreen as the program opens it: a main frame with the
// status bar, the fit command manager in the application's list with the fit
// template, a marker document that records what the fit editor tells its views, and
// a marker view on it whose task manager runs the hand-off task.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "controls/framebases.h"
#include "model/appbase.h"
#include "model/cmdmanager.h"
#include "model/dllfunclist.h"
#include "model/viewbase.h"
#include "entities/notch.h"
#include "platform/cmdtarget.h"
#include "platform/qt/dialog.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/qt/viewwnd.h"
#include "platform/uires.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"
#include "plugins/fit/fitcmdmanager.h"
#include "plugins/fit/fitframe.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/fitview.h"
#include "plugins/fit/fitselecttool.h"
#include "plugins/fit/tests/fitsupport.h"

namespace fittest {

class MainFrame : public CMainFrameBase {
 public:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CMainFrameBase::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.ActivateMainIndicators()) return -1;
    return 0;
  }
};

// The marker side: a project view of the document without a window of its own.
class MarkerView : public CProjectView {
 public:
  MarkerView() : CProjectView(new tfm2d) {}
  ~MarkerView() override { delete m_pTfm; }
  std::vector<UINT> preEdit;
  void PreEditPat(UINT code) override { preEdit.push_back(code); }
};

class FitWindow : public FitTest {
 protected:
  static constexpr UINT kMainId = 7450;

  void SetUp() override {
    FitTest::SetUp();
    res.AddMenu(kMainId, MenuRes{{MenuPopup("&File", {MenuCommand("E&xit", 57665)})}});
    CPCommandManager* made = nullptr;
    DLLGetPatCommandManager(&made);
    manager = dynamic_cast<FitCommandManager*>(made);
    ASSERT_NE(manager, nullptr);
    app.m_CmdManagers.AddTail(manager);
    DLLAddDocTemplates(&app, RUNTIME_CLASS(MarkerDoc));
    main = new MainFrame;
    ASSERT_TRUE(main->LoadFrame(kMainId));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    main->GetWidget()->resize(1000, 800);
    qttest::Settle();

    doc = new MarkerDoc;
    doc->SetTitle("shirt.pat");
    doc->AddView(marker.get());
    marker->m_pProject = &doc->m_Project;
    doc->markerTasks = &marker->m_TaskManager;
  }

  void TearDown() override {
    CloseFit();
    if (main) main->DestroyWindow();
    main = nullptr;
    app.m_pMainWnd = nullptr;
    qttest::Settle();
    app.m_CmdManagers.Remove(manager);
    if (doc) {
      doc->RemoveView(marker.get());
      // The marker's history goes first: its tasks refer to the document.
      marker.reset();
      doc->m_Project.m_Patterns.DestroyAll();
      doc->m_PatternList2.DestroyAll();
      delete doc;
    }
    FitTest::TearDown();
  }

  // Patterns of the marker, selected.
  EPattern* Add(EPattern* p, bool selected = true) {
    p->SetSelected(selected);
    doc->m_Project.m_Patterns.AddTail(p);
    return p;
  }

  // The marker view is the active project view and asks for the fit editor.
  bool Open() {
    app.m_CmdManagers.m_nMode = CCommandManagerContainer::MODE_PROJECT;
    app.m_CmdManagers.UpdateAll(&marker->m_TaskManager, &marker->m_DC, &state, &marker->m_PressPt,
                                &marker->m_CurPt, marker.get());
    const BOOL handled = app.OnCmdMsg(fitid::ID_EDIT_MULTIPLE_PATTERNS, CN_COMMAND, nullptr, nullptr);
    qttest::Settle();
    view = nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos && !view;) view = dynamic_cast<FitView*>(doc->GetNextView(pos));
    frame = view ? dynamic_cast<FitFrame*>(view->GetViewWnd()->GetParentFrame()) : nullptr;
    return handled && view && frame;
  }

  bool FitOpen() const {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (dynamic_cast<FitView*>(doc->GetNextView(pos))) return true;
    return false;
  }

  void CloseFit() {
    if (view && FitOpen()) {
      view->m_nConfirmCancel = 0;
      view->OnCancel();
      qttest::Settle();
    }
    view = nullptr;
    frame = nullptr;
  }

  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    qttest::Settle();
  }
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(main, TRUE);
    return ui;
  }

  CPoint Dev(const point2d& inches) const { return view->m_DC.GetOrigin() + view->m_pTfm->P2P(inches); }
  // Mouse messages as the window delivers them, at drawing points in inches.
  void LDown(const point2d& at, UINT flags = 0) { view->OnLButtonDown(flags | MK_LBUTTON, Dev(at)); }
  void LUp(const point2d& at, UINT flags = 0) { view->OnLButtonUp(flags, Dev(at)); }
  void MoveTo(const point2d& at, UINT flags = MK_LBUTTON) { view->OnMouseMove(flags, Dev(at)); }

  CUiResourceModule res{"FitTest"};
  CKestromAppBase app;
  FitCommandManager* manager = nullptr;
  MainFrame* main = nullptr;
  MarkerDoc* doc = nullptr;
  std::unique_ptr<MarkerView> marker = std::make_unique<MarkerView>();
  unsigned state = 0;
  FitView* view = nullptr;
  FitFrame* frame = nullptr;
  qt::ScriptedModals modals;
};

// Two 4 x 3 inch pieces, A and B, side by side in the open fit window.
class TwoPieces : public FitWindow {
 protected:
  void SetUp() override {
    FitWindow::SetUp();
    Add(RectPattern(4, 3, point2d(0, 0), "A"));
    Add(RectPattern(4, 3, point2d(6, 0), "B"));
    ASSERT_TRUE(Open());
  }
  EPattern* Working(int i) { return view->Patterns().GetPatternAt(view->Patterns().FindIndex(i)); }
  // 100 pixels an inch, so that places along seams and ruler pixels map exactly.
  void HundredPixelsAnInch() {
    view->m_pTfm->SetRTS(0.0, 0.0, 0.0, 100.0, -100.0);
    view->m_pTfm->InvTfm();
  }
  ENotch* NotchAt(entity* e, double d) {
    auto* n = new ENotch(d, e);
    n->SetFromEnd(false);
    n->SetDistance(d);
    e->GetDynEntList().AddTail(n);
    n->Update(e);
    return n;
  }
};

}  // namespace fittest
