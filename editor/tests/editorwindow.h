// The pattern editor opened offscreen as the program opens it: a main frame with a
// menu and the status bar, the editor command manager in the application's list, a
// marker document that records what the editor tells it, and the editor's frame and
// view made by template 541. Settings in memory, the recovery folder a folder of the
// test's own, the test's clock, scripted dialogs and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/framebases.h"
#include "editor/editcmdmanager.h"
#include "editor/editorframe.h"
#include "editor/editorids.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "model/appbase.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/menu.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/uires.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"

namespace editorwin {

// The marker document as the editor sees it: it keeps the messages sent to its views
// and the patterns handed to it.
class MarkerDoc : public CKestromDocBase {
  DECLARE_DYNCREATE(MarkerDoc)
 public:
  MarkerDoc() : CKestromDocBase(false) {}
  ~MarkerDoc() override {
    delete m_pPatternToReplace;
    m_Added.DestroyAll();
  }
  struct Sent {
    unsigned message, wParam;
  };
  std::vector<Sent> sent;
  std::vector<unsigned> arranged;
  PatternList m_Added;
  void SendToAllAttachedViews(unsigned message, unsigned wParam, long) override { sent.push_back({message, wParam}); }
  void ApplyToAllAttachedViews(unsigned code) override { arranged.push_back(code); }
  void AddNewPatternToProject(EPattern* pattern) override { m_Added.AddTail(pattern); }
};

// The main frame: a menu of its own for the editor to merge into, the status bar.
class MainFrame : public CMainFrameBase {
 public:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CMainFrameBase::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.ActivateMainIndicators()) return -1;
    return 0;
  }
};

// The main menu of the marker, as far as the editor merges into it.
inline MenuRes MarkerMenu() {
  return MenuRes{{MenuPopup("&File", {MenuCommand("&New\tCtrl+N", 57600), MenuCommand("Save &As...", 57604),
                                      MenuSeparator(), MenuCommand("E&xit", 57665)}),
                  MenuPopup("&Edit", {MenuCommand("&Undo\tCtrl+Z", 57643), MenuCommand("&Redo\tCtrl+Y", 57644),
                                      MenuSeparator(), MenuCommand("Cu&t\tCtrl+X", 57635),
                                      MenuCommand("&Copy\tCtrl+C", 57634), MenuCommand("&Paste\tCtrl+V", 57637),
                                      MenuCommand("D&elete", 57632), MenuCommand("Select &All\tCtrl+A", 32822),
                                      MenuCommand("&Duplicate\tCtrl+D", 32817),
                                      MenuPopup("&Rotate", {MenuCommand("Incremental Rotate", 32897)})}),
                  MenuPopup("&View", {MenuPopup("&Tool Bars", {MenuCommand("&Main ", 59392)}),
                                      MenuCommand("Zoom &In", 32783), MenuCommand("Zoom &Out", 32784),
                                      MenuCommand("Zoom &All", 32917)}),
                  MenuPopup("Pa&ttern", {MenuCommand("Edit Pattern Name", 32977), MenuCommand("Pattern Properties...", 32771),
                                         MenuCommand("&Editor...\tCtrl+E", 32818)}),
                  MenuPopup("&Material", {MenuCommand("&Material Library...", 32801)}),
                  MenuPopup("&Options", {MenuCommand("Notch &Settings...", 33923)}),
                  MenuPopup("&Window", {MenuCommand("&Cascade", 33186)}),
                  MenuPopup("&Help", {MenuCommand("&About Quillomar 2000...", 57664)})}};
}

// A pattern of lines, owned by the caller until the editor is open on it.
inline EPattern* Lines(std::initializer_list<std::pair<point2d, point2d>> lines, const char* name = "Front") {
  auto* p = new EPattern;
  p->SetName(name);
  for (const auto& [a, b] : lines) p->GetEntList().AddTail(new ELine(a, b));
  return p;
}

class EditorWindow : public ::testing::Test {
 protected:
  static constexpr UINT kMainId = 7440;

  void SetUp() override {
    settings = std::make_shared<MemorySettings>();
    SetProfile(settings);
    folder = std::filesystem::temp_directory_path() /
             ("qm_editor_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    settings->WriteString("Settings", "MainDir", (folder.string() + "/").c_str());
    clock = std::make_unique<platform::ManualClock>(1000);
    platform::SetClipboard(&clipboard);
    res.AddMenu(kMainId, MarkerMenu());
    app.m_CmdManagers.AddTail(&manager);
    tmpl = new CMultiDocTemplate(editorid::IDR_EDITOR_FRAME, RUNTIME_CLASS(MarkerDoc), RUNTIME_CLASS(CEditorFrame),
                                 RUNTIME_CLASS(CEditorView));
    app.AddDocTemplate(tmpl);
    main = new MainFrame;
    ASSERT_TRUE(main->LoadFrame(kMainId));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    main->GetWidget()->resize(1200, 900);
    qttest::Settle();
  }

  void TearDown() override {
    CloseEditor();
    EditTaskFactory::Install(nullptr);
    if (main) main->DestroyWindow();
    main = nullptr;
    app.m_pMainWnd = nullptr;
    qttest::Settle();
    app.m_CmdManagers.Remove(&manager);
    platform::SetClipboard(nullptr);
    clock.reset();
    std::filesystem::remove_all(folder);
    SetProfile(std::make_shared<MemorySettings>());
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
  }

  // Opens the editor on pattern (null: a new pattern), as the strip's Edit does.
  void Open(EPattern* pattern = nullptr) {
    doc = new MarkerDoc;
    doc->SetTitle("shirt.pat");
    tmpl->AddDocument(doc);
    doc->m_pPatternToReplace = pattern;
    frameWnd = tmpl->CreateNewFrame(doc, nullptr);
    ASSERT_NE(frameWnd, nullptr);
    frame = dynamic_cast<CEditorFrame*>(frameWnd);
    ASSERT_NE(frame, nullptr);
    frame->m_nMode = pattern ? 2 : 0;
    tmpl->InitialUpdateFrame(frameWnd, doc, TRUE);
    qttest::Settle();
    view = dynamic_cast<CEditorView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->OnZoomAll();
  }

  // The editor's window has gone (closed by Done or Cancel, or by the test).
  bool Closed() const { return !view; }
  void Forget() {
    view = nullptr;
    frame = nullptr;
    frameWnd = nullptr;
  }
  // After a command that may close the editor: true when it did.
  bool CheckClosed() {
    if (!frameWnd) return true;
    bool alive = false;
    for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;)
      if (doc->GetNextView(pos) == view) alive = true;
    if (!alive) Forget();
    return !alive;
  }
  void CloseEditor() {
    if (frame && !CheckClosed()) {
      settings->WriteInt("User", "confirm cancel", 0);
      view->m_bConfirmCancel = 0;
      frame->DestroyWindow();
      qttest::Settle();
    }
    Forget();
    if (doc) {
      tmpl->RemoveDocument(doc);
      delete doc;
      doc = nullptr;
    }
  }

  // A command as a menu or a button sends it, through the frames' route.
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    qttest::Settle();
  }
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(main, TRUE);
    return ui;
  }

  // The view's window and its widget; points in its client area.
  CViewWnd* ViewWnd() const { return dynamic_cast<CViewWnd*>(view->GetViewWnd()); }
  QWidget* ViewWidget() const { return ViewWnd()->GetWidget(); }
  CPoint Dev(const point2d& inches) const { return view->m_DC.GetOrigin() + view->m_Tfm.P2P(inches); }

  // Mouse messages as the window delivers them to the view, at points in inches.
  void LDown(const point2d& at, UINT flags = 0) { view->OnLButtonDown(flags | MK_LBUTTON, Dev(at)); }
  void LUp(const point2d& at, UINT flags = 0) { view->OnLButtonUp(flags, Dev(at)); }
  void LDouble(const point2d& at, UINT flags = 0) { view->OnLButtonDblClk(flags | MK_LBUTTON, Dev(at)); }
  void RDown(const point2d& at, UINT flags = 0) { view->OnRButtonDown(flags | MK_RBUTTON, Dev(at)); }
  void RUp(const point2d& at, UINT flags = 0) { view->OnRButtonUp(flags, Dev(at)); }
  void RDouble(const point2d& at, UINT flags = 0) { view->OnRButtonDblClk(flags | MK_RBUTTON, Dev(at)); }
  void MoveTo(const point2d& at, UINT flags = 0) { view->OnMouseMove(flags, Dev(at)); }
  void Key(UINT key, UINT repeat = 1, UINT flags = 0) { view->OnKeyDown(key, repeat, flags); }
  void KeyUp(UINT key) { view->OnKeyUp(key, 1, 0xC000); }

  CEntityList& Elements() { return view->m_Pattern.GetEntList(); }

  std::shared_ptr<MemorySettings> settings;
  std::filesystem::path folder;
  std::unique_ptr<platform::ManualClock> clock;
  platform::MemoryClipboard clipboard;
  CUiResourceModule res{"EditorTest"};
  CKestromAppBase app;
  EditCommandManager manager;
  CMultiDocTemplate* tmpl = nullptr;
  MainFrame* main = nullptr;
  MarkerDoc* doc = nullptr;
  CWnd* frameWnd = nullptr;
  CEditorFrame* frame = nullptr;
  CEditorView* view = nullptr;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
};

// An incremental move the arrow keys drive: each step adds its increment to the total
// and moves the selection by it; undo moves back by the total. It stands in for the
// editor's own incremental move in the tests of the keys.
class IncMoveProbe : public EditTask {
 public:
  IncMoveProbe(const EditTaskArgs& a) : EditTask(a.dc, a.mode, a.pattern, a.originals, &a.press), inc_(a.value) {}
  bool Confirm() override {
    ReadEventHitCodes();
    return true;
  }
  bool Continue(UINT, CPoint&) override {
    m_AccumMove += inc_;
    MoveEventNodes(inc_, 0);
    return true;
  }
  bool End() override {
    EditTask::End();
    return !m_AccumMove.IsNull();
  }
  void Undo(CDocument* doc) override {
    EditTask::Undo(doc);
    MoveEventNodes(point2d() - m_AccumMove, 0);
  }
  void Redo(CDocument* doc) override {
    EditTask::Redo(doc);
    MoveEventNodes(m_AccumMove, 0);
  }
  CString GetDescription() override { return CString("Incremental Move"); }
  int GetTaskID() override { return static_cast<int>(EditTaskFactory::MOVE_INC); }
  void SetIncrement(const point2d& inc) { inc_ = inc; }
  const point2d& Total() const { return m_AccumMove; }

 private:
  point2d inc_;
};

class ProbeFactory : public EditTaskFactory {
 public:
  EditTask* Make(UINT id, const EditTaskArgs& a) override {
    if (id == MOVE_INC) return new IncMoveProbe(a);
    return EditTaskFactory::Make(id, a);
  }
  bool Update(CTask* task, UINT id, const EditTaskArgs& a) override {
    auto* probe = dynamic_cast<IncMoveProbe*>(task);
    if (id != MOVE_INC || !probe) return false;
    probe->SetIncrement(a.value);
    return true;
  }
};

}  // namespace editorwin
