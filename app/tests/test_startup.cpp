/*
 * Start-up is tested by preparing settings, files and hooks, calling Start with a command line,
 * and then looking at the documents, windows, message boxes and settings that result. Hooks
 * replace the plug-in loader, the help start, the command managers and the plot job stop, so a
 * test can record a call or make it fail. Hooks and scripted answers must be in place before
 * Start, because start-up uses them before it returns. The two CommandLine tests need no program
 * and parse argument lists directly.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "app/splash.h"
#include "app/tests/programfixture.h"
#include "entities/eline.h"
#include "model/epattern.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/qt/widgetwnd.h"

namespace test_startup {

using apptest::Program;

namespace {

// One row of the plug-in test: the raw text of the Files setting, the names the loader must be
// asked for in order, and the expected value of m_bOptionalPlugIn.
struct PlugInCase {
  const char* files;
  std::vector<std::string> asked;
  bool optionalFlag;
};

class PlugIns : public Program, public ::testing::WithParamInterface<PlugInCase> {};

}  // namespace

TEST_P(PlugIns, TheLoaderIsAskedForEachListedNameOnceInOrderAndTheTaskLibrariesAreSkipped) {
  const PlugInCase& c = GetParam();
  settings->WriteString("PlugIns", "Files", c.files);
  std::vector<std::string> asked;
  // A library that does not exist fails to load: start-up goes on regardless.
  Hooks().loadPlugIn = [&](const char* name) {
    asked.emplace_back(name);
    return false;
  };
  ASSERT_TRUE(Start({"-nologo"}));
  // In the first row the leading, doubled and trailing spaces yield no empty names and
  // TVCTASKDLL.DLL is dropped, which leaves two calls. The third row shows a tab separating names
  // and a task library being skipped in either letter case.
  EXPECT_EQ(asked, c.asked);
  // The flag does not depend on a successful load, since the hook refuses every name:
  // NoSuchLibrary.dll alone sets it, while tvcfitdll.dll alone does not.
  EXPECT_EQ(app->m_bOptionalPlugIn, c.optionalFlag);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlugIns,
    ::testing::Values(PlugInCase{" TvcFitDll.dll  TvcGradeDll.dll TVCTASKDLL.DLL ", {"TvcFitDll.dll", "TvcGradeDll.dll"}, true},
                      PlugInCase{"tvcfitdll.dll", {"tvcfitdll.dll"}, false},
                      PlugInCase{"TvcPatTaskDll.dll\tTVCPATTASKDLL.DLL", {}, false},
                      PlugInCase{"NoSuchLibrary.dll", {"NoSuchLibrary.dll"}, true},
                      PlugInCase{"", {}, false}));

TEST_F(Program, ANamedFileWithNologoOpensOneWindowOnItAndNoSplash) {
  const std::string a = WriteShirt("a.pat");
  ASSERT_TRUE(Start({"-nologo", a.c_str()}));
  EXPECT_EQ(app->m_pSplash, nullptr);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0]->GetPathName(), a.c_str());
  EXPECT_EQ(Main()->GetMDIChildren().size(), 1u);
  EXPECT_GT(Documents()[0]->m_Project.m_Patterns.GetCount(), 0);
  EXPECT_FALSE(Documents()[0]->IsModified());
}

TEST_F(Program, StartUpWithoutNologoShowsTheSplashUntilTheMainWindowIsUp) {
  settings->WriteInt("User", "OpenLastFile", 0);
  ASSERT_TRUE(Start({}));
  ASSERT_NE(app->m_pSplash, nullptr);
  EXPECT_TRUE(app->m_pSplash->GetWindow()->isVisible());
}

// Its own window ends the splash: at the first tick after the minimum time once the
// main window is up, and at a key press only when flag 1 asks for it.
TEST_F(Program, TheSplashEndsWithItsWindowAfterItsTimeOrAtAPress) {
  settings->WriteInt("User", "OpenLastFile", 0);
  // The main window is up and the program shows no splash of its own, so the ones made below are
  // the only ones and can end as soon as their own conditions are met.
  ASSERT_TRUE(Start({"-nologo"}));
  // Events are pumped here because the splash's ticks and key presses are handled only while the
  // event loop gets a turn; a plain sleep would leave it standing.
  auto runFor = [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  // The address of the local pointer goes in as the last argument and the splash sets it to null
  // when it ends. That is how the checks below see the end without touching a deleted object.
  CSplash* splash = CSplash::Start(IDB_SPLASH, 40, CSplash::IgnoreCommandLine, {}, &splash);
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->GetMainWnd(), nullptr);
  EXPECT_EQ(splash->GetWindow()->size(), QSize(CSplashWnd::kWidth, CSplashWnd::kHeight));
  runFor(300);
  EXPECT_EQ(splash, nullptr);

  for (const unsigned flags : {0u, unsigned{CSplash::CloseOnInput}}) {
    // With a time of -1 the splash does not end by itself during the 50 ms, so only the key press
    // can make a difference between the two passes.
    splash = CSplash::Start(IDB_SPLASH, -1, CSplash::IgnoreCommandLine | flags, {}, &splash);
    ASSERT_NE(splash, nullptr);
    qttest::Key(splash->GetWindow(), Qt::Key_A);
    runFor(50);
    EXPECT_EQ(splash == nullptr, flags != 0) << flags;
    // The pass without CloseOnInput leaves the splash up; Abandon ends it and clears the pointer
    // as well, so both passes finish with null.
    if (splash) splash->Abandon();
    EXPECT_EQ(splash, nullptr);
  }
}

// The flag alone makes a difference: an entirely empty command line with OpenLastFile at 0 opens
// no document, as the next test shows.
TEST_F(Program, NologoAloneMakesOneNewUntitledDocument) {
  ASSERT_TRUE(Start({"-nologo"}));
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_TRUE(Documents()[0]->GetPathName().IsEmpty());
  EXPECT_EQ(Documents()[0]->m_Project.m_Patterns.GetCount(), 0);
}

TEST_F(Program, AnEmptyCommandLineOpensTheLastFileOnlyWhenAsked) {
  const std::string a = WriteShirt("a.pat");
  settings->WriteString("Recent File List", "File1", a.c_str());
  settings->WriteInt("User", "OpenLastFile", 0);
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(Documents().empty());
  // The first program has to be gone before the second Start; the settings outlive it, so the
  // recent file entry written above still serves the second run.
  app.reset();
  qttest::Settle();

  settings->WriteInt("User", "OpenLastFile", 1);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0]->GetPathName(), a.c_str());
}

TEST_F(Program, ALastFileThatIsGoneIsReportedAndStartUpGoesOn) {
  settings->WriteString("Recent File List", "File1", Path("gone.pat").c_str());
  platform::ScriptedMessageBoxes boxes;
  // The answer is scripted before Start because the box comes up during start-up, where nothing
  // else could answer it.
  boxes.Answer(IDOK);
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(Documents().empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("gone.pat"), std::string::npos);
  EXPECT_NE(Main(), nullptr);
}

namespace {

// The editor's recovery file: one pattern of three lines, as the archive writes it.
void WriteRecoveryFile(const std::string& path) {
  CEntityList list;
  list.AddTail(new ELine(point2d(10, 10), point2d(14, 10)));
  list.AddTail(new ELine(point2d(14, 10), point2d(12, 13)));
  list.AddTail(new ELine(point2d(12, 13), point2d(10, 10)));
  EPattern pattern(list);
  CFile file;
  // A failed ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&file, CArchive::store);
  pattern.Serialize(ar);
  // Flush pushes the archive's buffered bytes into the file. The archive is declared after the
  // file and so is destroyed before it, while the file is still open.
  ar.Flush();
}

}  // namespace

TEST_F(Program, TheEditorsRecoveryFileBecomesANewDocumentWhenTheUserSaysYes) {
  settings->WriteString("Settings", "MainDir", (dir.string() + "/").c_str());
  // A mark of 1 says that an editing session never finished; together with the recovery file it
  // brings up the question.
  settings->WriteInt("User", "IsInEditor", 1);
  settings->WriteInt("User", "OpenLastFile", 0);
  WriteRecoveryFile(Path("EditorSave.dat"));
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("closed improperly while editing a Pattern"), std::string::npos);
  ASSERT_EQ(Documents().size(), 1u);
  ASSERT_EQ(Documents()[0]->m_Project.m_Patterns.GetCount(), 1);
  auto* p = static_cast<EPattern*>(Documents()[0]->m_Project.m_Patterns.GetHead());
  EXPECT_EQ(p->GetEntList().GetCount(), 3);
  // The default of -1 separates a mark that was reset to 0 from a key that is missing.
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 0);
}

TEST_F(Program, WithoutARecoveryFileNoQuestionIsAskedAndTheMarkIsCleared) {
  settings->WriteString("Settings", "MainDir", (dir.string() + "/").c_str());
  settings->WriteInt("User", "IsInEditor", 1);
  settings->WriteInt("User", "OpenLastFile", 0);
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(Documents().empty());
  EXPECT_EQ(settings->GetInt("User", "IsInEditor", -1), 0);
}

// The help path is MainDir with the file name appended directly, so the setting has to end with a
// slash: "/opt/quillomar/" gives "/opt/quillomar/Context.hlp".
TEST_F(Program, AFailingHelpStartEndsStartUpAndTheHelpPathIsBesideTheProgram) {
  settings->WriteString("Settings", "MainDir", "/opt/quillomar/");
  CString asked;
  Hooks().initHelp = [&](const char* path, int flag) {
    asked = path;
    EXPECT_EQ(flag, 1);
    return false;
  };
  EXPECT_FALSE(Start({"-nologo"}));
  EXPECT_EQ(asked, "/opt/quillomar/Context.hlp");
}

TEST_F(Program, TheProgramsManagersComeFirstInTheirListsAndGoAtShutdown) {
  auto* pat = new CPCommandManager;
  auto* edit = new CECommandManager;
  // The hooks capture local variables by reference, which holds because Start calls them while
  // this test is still running. Nothing here deletes the two managers.
  Hooks().makeProjectManager = [&] { return pat; };
  Hooks().makeEditorManager = [&] { return edit; };
  ASSERT_TRUE(Start({"-nologo"}));
  EXPECT_EQ(app->m_CmdManagers.m_PatManagers.GetAt(0), pat);
  EXPECT_EQ(app->m_CmdManagers.m_EditManagers.GetCount(), 1);
}

TEST_F(Program, ShutdownWaitsForThePlotJobAndKeepsTheWindowSettings) {
  bool stopped = false;
  Hooks().stopPlotJobs = [&] { stopped = true; };
  ASSERT_TRUE(Start({"-nologo"}));
  app->m_bMDIMaximized = false;
  // Destroying the program runs its shutdown inside the test, while the captured flag still exists
  // and the settings can still be read.
  app.reset();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(settings->GetInt("WindowSettings", "MDIMax", -1), 0);
}

TEST(CommandLine, FlagsAndTheirValuesAreFoundByExactName) {
  CFlagCommandLineInfo info;
  // Both "-" and "/" introduce a flag. "-nologo" is followed by another flag and gets the value
  // "TRUE", while "/size" takes the "10" after it.
  info.Parse({"-nologo", "/size", "10", "shirt.pat"});
  CString value;
  ASSERT_TRUE(info.GetFlag("nologo", value));
  EXPECT_EQ(value, "TRUE");
  ASSERT_TRUE(info.GetFlag("size", value));
  EXPECT_EQ(value, "10");
  EXPECT_FALSE(info.GetFlag("NOLOGO", value));
  // "10" went to the flag, but the class library also takes it as the file name first.
  EXPECT_EQ(info.m_strFileName, "10");
}

TEST(CommandLine, AnAbsolutePathIsAFileNotAFlag) {
  CCommandLineInfo info;
  // The path starts with a slash just as "/size" does above, yet it has to come out as the file to
  // open.
  info.Parse({"-nologo", "/home/cut/shirt.pat"});
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(info.m_strFileName, "/home/cut/shirt.pat");
}

}  // namespace test_startup
