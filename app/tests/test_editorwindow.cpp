// The pattern editor as the marker opens it: the strip's Edit, a change, Done; the
// copies on every table follow the edited pattern and one Undo in the marker brings the
// old one back. Saving the marker while the editor is open keeps the pattern. A program
// killed while editing offers the editor's recovery file at its next start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "app/marker/tests/markerfixture.h"
#include "app/tests/programfixture.h"
#include "app/views/kestromview.h"
#include "app/views/patcmdmanager.h"
#include "editor/editcmdmanager.h"
#include "editor/editorclip.h"
#include "editor/editordigitizer.h"
#include "editor/editorids.h"
#include "editor/editorview.h"
#include "entities/eline.h"
#include "model/copy.h"
#include "model/material.h"
#include "model/table.h"
#include "platform/qt/services.h"
#include "platform/tablet.h"

namespace test_editorwindow {

using apptest::MarkerProgram;
using apptest::Program;

namespace {

int CopiesOf(const CProject& project, EPattern* p) {
  int n = 0;
  for (POSITION m = project.m_Materials.GetHeadPosition(); m;) {
    const Material* material = project.m_Materials.GetNext(m);
    for (int t = 0; t < material->m_Tables.GetSize(); ++t) n += material->m_Tables[t]->CountCopies(p, 0);
  }
  return n;
}

class Editing : public MarkerProgram {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    settings->WriteInt("User", "ShowRevisionDlg", 0);
    settings->WriteInt("User", "confirm cancel", 0);
    settings->WriteString("Settings", "MainDir", (dir.string() + "/").c_str());
    Hooks().makeProjectManager = []() -> CPCommandManager* { return new PatCommandManager; };
    Hooks().makeEditorManager = []() -> CECommandManager* { return new EditCommandManager; };
    StartOnMarker(WriteMarker());
  }

  // "Front" with a copy on each of two tables, and "Back".
  std::string WriteMarker() {
    CProject project;
    EPattern* front = markertest::RectPattern(10, 8);
    front->SetName("Front");
    EPattern* back = markertest::RectPattern(6, 4);
    back->SetName("Back");
    project.m_Patterns.AddTail(front);
    project.m_Patterns.AddTail(back);
    auto* m = new Material;
    m->m_Name = "Poplin";
    m->m_Width = 60.0;
    m->m_Tables.Add(new CTable);
    m->m_Tables.Add(new CTable);
    project.m_Materials.AddMaterial(m);
    project.SetCurMaterialIndex(0);
    for (int t = 0; t < 2; ++t) {
      auto* c = new Copy(point2d(10 + 20 * t, -15), angle(0.0), front, false);
      c->UpdateData();
      m->m_Tables[t]->AddCopy(c);
    }
    const std::string path = Path("marker.pat");
    CString error;
    EXPECT_TRUE(SaveProject(path.c_str(), project, error)) << error.c_str();
    return path;
  }

  // The strip's Edit on "Front": the editor's view.
  CEditorView* EditFront() {
    CProject& project = doc->m_Project;
    for (POSITION pos = project.m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = project.m_Patterns.GetNextPattern(pos);
      p->SetSelected(p->GetName() == "Front");
    }
    project.CountSel();
    strip->OnCmdMsg(ID_EDITOR, CN_COMMAND, nullptr, nullptr);
    qttest::Settle();
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* v = dynamic_cast<CEditorView*>(doc->GetNextView(pos))) return v;
    return nullptr;
  }

  // A line drawn with the line tool from a to b (inches).
  void DrawLine(CEditorView* view, point2d a, point2d b) {
    view->OnCmdMsg(editorid::ID_TOOL_LINE, CN_COMMAND, nullptr, nullptr);
    const CPoint pa = view->m_DC.GetOrigin() + view->m_Tfm.P2P(a);
    const CPoint pb = view->m_DC.GetOrigin() + view->m_Tfm.P2P(b);
    view->OnRButtonDown(0x0002u, pa);
    view->OnRButtonUp(0, pa);
    view->OnMouseMove(0, pb);
    view->OnRButtonDown(0x0002u, pb);
    view->OnRButtonUp(0, pb);
  }

};

}  // namespace

TEST_F(Editing, DoneMovesEveryCopyToTheEditedPatternAndOneMarkerUndoBringsTheOldBack) {
  CProject& project = doc->m_Project;
  EPattern* source = Named(project, "Front");
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(CopiesOf(project, source), 2);
  const int elements = source->GetEntList().GetCount();
  CEditorView* view = EditFront();
  ASSERT_NE(view, nullptr);
  // The editor works on a copy; the source is out of the project meanwhile.
  EXPECT_EQ(view->m_Pattern.GetEntList().GetCount(), elements);
  EXPECT_EQ(Named(project, "Front"), nullptr);
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 1);
  DrawLine(view, point2d(-2, 0), point2d(2, 0));
  ASSERT_EQ(view->m_Pattern.GetEntList().GetCount(), elements + 1);

  view->OnCmdMsg(editorid::ID_DONE_EDIT, CN_COMMAND, nullptr, nullptr);
  qttest::Settle();
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 0);
  EPattern* edited = Named(project, "Front");
  ASSERT_NE(edited, nullptr);
  EXPECT_NE(edited, source);
  EXPECT_EQ(edited->GetEntList().GetCount(), elements + 1);
  // Both tables' copies show the change.
  EXPECT_EQ(CopiesOf(project, edited), 2);
  for (int t = 0; t < 2; ++t) {
    CCopyList& copies = project.GetCurMaterial()->m_Tables[t]->GetCopyList();
    ASSERT_EQ(copies.GetCount(), 1);
    EXPECT_EQ(static_cast<Copy*>(copies.GetHead())->GetPattern(), edited);
  }
  EXPECT_TRUE(doc->IsModified());

  // One undo in the marker: the old pattern on both tables.
  EXPECT_EQ(strip->m_TaskManager.GetUndoDescription(), "Edit Pattern");
  strip->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Named(project, "Front"), source);
  EXPECT_EQ(source->GetEntList().GetCount(), elements);
  for (int t = 0; t < 2; ++t)
    EXPECT_EQ(static_cast<Copy*>(project.GetCurMaterial()->m_Tables[t]->GetCopyList().GetHead())->GetPattern(), source);
  EXPECT_FALSE(strip->m_TaskManager.CanUndo());
}

TEST_F(Editing, SavingTheMarkerWhileTheEditorIsOpenKeepsThePatternItsCopiesName) {
  CEditorView* view = EditFront();
  ASSERT_NE(view, nullptr);
  const std::string copy = Path("while_editing.pat");
  ASSERT_TRUE(doc->OnSaveDocument(copy.c_str())) << doc->GetLastError().c_str();
  // Still out of the list for the editor.
  EXPECT_EQ(Named(doc->m_Project, "Front"), nullptr);
  CProject read(false);
  CString error;
  ASSERT_TRUE(OpenProject(copy.c_str(), read, false, error)) << error.c_str();
  EPattern* front = Named(read, "Front");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(CopiesOf(read, front), 2);
  view->OnCmdMsg(editorid::ID_CANCEL_EDIT, CN_COMMAND, nullptr, nullptr);
  qttest::Settle();
  EXPECT_NE(Named(doc->m_Project, "Front"), nullptr);
}

// The real program: the editor opened on the sample's first pattern, a plot type
// changed and not saved, the process killed. At the next start the recovery is
// offered and Yes gives the pattern as the editor last saved it.
TEST(EditorRecovery, AProgramKilledWhileEditingOffersThePatternAtItsNextStart) {
  const char* exe = std::getenv("QM_PROGRAM");
  ASSERT_NE(exe, nullptr) << "QM_PROGRAM names the program (ctest sets it)";
  const char* sample = std::getenv("QM_SAMPLE");
  ASSERT_NE(sample, nullptr) << "QM_SAMPLE names the sample marker (ctest sets it)";
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("qm_recover_" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  const std::filesystem::path config = home / ".config" / "Tavelcor";
  const std::filesystem::path mainDir = home / "main";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(mainDir);
  const std::filesystem::path ini = config / "Quillomar 2000.ini";
  {
    std::ofstream out(ini);
    out << "[Settings]\nMainDir=" << mainDir.string() << "/\n[User]\nOpenLastFile=0\nShowRevisionDlg=0\n";
  }
  const std::filesystem::path dat = mainDir / "EditorSave.dat";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Select All in the strip, Edit, Select All in the editor, plot type Reference.
    ::execl(exe, exe, "-nologo", sample, "--command", "32822", "--command", "32818", "--command", "32822",
            "--command", "32933", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The editor has written its recovery file and the change has been made.
  const auto start = std::chrono::steady_clock::now();
  while (!std::filesystem::exists(dat) && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(std::filesystem::exists(dat));

  // Started again, on the settings the killed program left.
  SetProfile(std::make_shared<qt::QtSettings>(QString::fromStdString(ini.string())));
  ASSERT_EQ(GetProfileInt("User", "IsInEditor", 0), 1);
  Hooks() = QuillomarHooks{};
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  {
    CQuillomarApp again;
    again.SetCommandLine({"-nologo"});
    ASSERT_TRUE(again.InitInstance());
    qttest::Settle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.LastText().find("closed improperly while editing a Pattern"), std::string::npos);
    // The new document the recovery made (the command line made one of its own first).
    CKestromDoc* doc = nullptr;
    for (POSITION t = again.GetFirstDocTemplatePosition(); t;) {
      CDocTemplate* tmpl = again.GetNextDocTemplate(t);
      for (POSITION d = tmpl->GetFirstDocPosition(); d;)
        if (auto* k = dynamic_cast<CKestromDoc*>(tmpl->GetNextDoc(d)); k && !k->m_Project.m_Patterns.IsEmpty()) doc = k;
    }
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_Project.m_Patterns.GetCount(), 1);
    auto* p = static_cast<EPattern*>(doc->m_Project.m_Patterns.GetHead());
    // As the editor saved it when it opened: the sample's pattern, without the plot
    // type change made after.
    CProject original(false);
    CString error;
    ASSERT_TRUE(OpenProject(sample, original, false, error)) << error.c_str();
    EPattern* same = nullptr;
    for (POSITION pos = original.m_Patterns.GetHeadPosition(); pos && !same;)
      if (EPattern* o = original.m_Patterns.GetNextPattern(pos); o->GetName() == p->GetName()) same = o;
    ASSERT_NE(same, nullptr) << p->GetName().c_str();
    ASSERT_EQ(p->GetEntList().GetCount(), same->GetEntList().GetCount());
    bool anyNotReference = false;
    POSITION b = same->GetEntList().GetHeadPosition();
    for (POSITION a = p->GetEntList().GetHeadPosition(); a && b;) {
      const unsigned type = p->GetEntList().GetNextEntity(a)->GetPlotType();
      EXPECT_EQ(type, same->GetEntList().GetNextEntity(b)->GetPlotType());
      anyNotReference = anyNotReference || type != 2;
    }
    EXPECT_TRUE(anyNotReference);
    EXPECT_EQ(GetProfileInt("User", "IsInEditor", -1), 0);
    for (POSITION t = again.GetFirstDocTemplatePosition(); t;) {
      CDocTemplate* tmpl = again.GetNextDocTemplate(t);
      for (POSITION d = tmpl->GetFirstDocPosition(); d;) tmpl->GetNextDoc(d)->SetModifiedFlag(FALSE);
    }
  }
  qttest::Settle();
  SetProfile(std::make_shared<MemorySettings>());
  std::filesystem::remove_all(home);
}

// Table > Tablet: a new pattern in the editor, digitizing at once with the tablet zoom.
CEditorView* OpenedEditor(CKestromDoc* doc) {
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (auto* v = dynamic_cast<CEditorView*>(doc->GetNextView(pos))) return v;
  return nullptr;
}

TEST_F(Editing, TheTabletCommandOpensANewPatternDigitizingWithTheTabletZoom) {
  platform::ScriptedTablet tablet;
  Main()->SendMessage(WM_COMMAND, ID_TABLET, 0);
  qttest::Settle();
  CEditorView* view = OpenedEditor(doc);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->m_Pattern.GetEntList().IsEmpty());
  EXPECT_TRUE(view->Digitizer().IsOn());
  EXPECT_TRUE(view->Digitizer().Zoomed());
  EXPECT_EQ(tablet.opened, 1);
  EXPECT_EQ(view->GetTool()->m_nID, editorid::ID_TOOL_POLYLINE);
}

TEST_F(Editing, TheTabletCommandWithoutATabletSaysSoAndLeavesTheModeOff) {
  platform::ScriptedTablet tablet;
  tablet.device = -1;
  boxes.Answer(IDOK);
  Main()->SendMessage(WM_COMMAND, ID_TABLET, 0);
  qttest::Settle();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.LastText(), "Could not find digitizer tablet");
  CEditorView* view = OpenedEditor(doc);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->Digitizer().IsOn());
  EXPECT_EQ(tablet.opened, 0);
}

}  // namespace test_editorwindow
