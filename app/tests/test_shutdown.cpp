/*
 * These tests close the main window while a real Qt event loop runs, then read the loop's exit
 * code, the scripted message box and the settings to see how the program ended. The fixture starts
 * the program on a modified document, and RunLoop posts the closing action into the loop with a
 * time limit behind it. The last test needs no fixture: it forks, runs the built program as a
 * child process and polls for its end, so the exit status comes from the operating system.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "app/tests/programfixture.h"
#include "model/task.h"
#include "platform/winmsg.h"

namespace test_shutdown {

using apptest::Program;

namespace {

// The program's message loop as main runs it: ended by the main window's end.
class Shutdown : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    // The exit is queued rather than called at once because QApplication::exit has no effect
    // before exec is running; a queued call waits until the loop handles it.
    platform::SetQuitFn([](int code) {
      QMetaObject::invokeMethod(qApp, [code] { QApplication::exit(code); }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(Start({"-nologo", WriteShirt().c_str()}));
    ASSERT_EQ(Documents().size(), 1u);
    Documents()[0]->SetModifiedFlag(TRUE);
  }
  void TearDown() override {
    // The quit function is set outside the fixture object, so without this reset it would outlast
    // the test.
    platform::SetQuitFn(nullptr);
    Program::TearDown();
  }
  // Runs the loop after starting what closes the window; the loop's code, or -2 when
  // it was still running after ms.
  int RunLoop(const std::function<void()>& close, int ms, qint64* took = nullptr) {
    QElapsedTimer clock;
    clock.start();
    // Both timers are armed before exec but can fire only inside it, so the close action runs in a
    // live loop as a user's click would. The second timer's code -2 cannot be confused with the 0
    // of a normal end.
    QTimer::singleShot(0, qApp, close);
    QTimer::singleShot(ms, qApp, [] { QApplication::exit(-2); });
    const int code = QApplication::exec();
    if (took) *took = clock.elapsed();
    return code;
  }
};

}  // namespace

// The window manager's close and File Exit take the same road: the question, then the
// end of the loop with code 0 and the settings written, or nothing at Cancel.
TEST_F(Shutdown, ClosingAsksToSaveAndNoEndsTheProgramWithCodeZero) {
  struct Case {
    const char* how;
    int answer;
  };
  for (const Case c : {Case{"close box", IDNO}, Case{"File Exit", IDNO}}) {
    SCOPED_TRACE(c.how);
    // The first pass ends with the program destroyed, so the second has to start a new one and
    // modify its document again.
    if (!app) {
      ASSERT_TRUE(Start({"-nologo", WriteShirt().c_str()}));
      Documents()[0]->SetModifiedFlag(TRUE);
    }
    // With the key removed first, finding it after the loop proves that this close wrote it and
    // not the start or the previous pass.
    settings->DeleteKey("WindowSettings", "WindowState");
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(c.answer);
    const bool exitCommand = std::string(c.how) == "File Exit";
    CRecordCmdUI exitUi(ID_APP_EXIT);
    exitUi.DoUpdate(Main(), TRUE);
    EXPECT_EQ(exitUi.enabled, 1);
    qint64 took = 0;
    const int code = RunLoop(
        [&] {
          if (exitCommand) Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
          else Main()->GetWidget()->close();
        },
        5000, &took);
    EXPECT_EQ(code, 0);
    // Code 0 already rules out the 5000 ms limit; this tighter bound also fails a close that works
    // but drags.
    EXPECT_LT(took, 2000);
    EXPECT_EQ(boxes.LastText(), "Save changes to a.pat?");
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(settings->HasKey("WindowSettings", "WindowState"));
    app.reset();
    qttest::Settle();
  }
}

TEST_F(Shutdown, CancelKeepsTheProgramAndItsDocument) {
  for (const bool exitCommand : {false, true}) {
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    const int code = RunLoop(
        [&] {
          if (exitCommand) Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
          else Main()->GetWidget()->close();
        },
        300);
    // Here -2 is the wanted result: after Cancel nothing ended the loop, so it was still running
    // when the 300 ms limit stopped it.
    EXPECT_EQ(code, -2);
    EXPECT_EQ(boxes.LastText(), "Save changes to a.pat?");
    ASSERT_NE(Main(), nullptr);
    EXPECT_TRUE(Main()->GetWidget()->isVisible());
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(Documents()[0]->IsModified());
  }
}

// The real program, as a user starts it: File Exit on an unchanged marker ends the
// process with code 0 and leaves its settings file behind.
TEST(ProgramProcess, FileExitEndsTheProcessWithCodeZeroAndWritesTheSettings) {
  const char* exe = std::getenv("QM_PROGRAM");
  ASSERT_NE(exe, nullptr) << "QM_PROGRAM names the program (ctest sets it)";
  const char* sample = std::getenv("QM_SAMPLE");
  ASSERT_NE(sample, nullptr) << "QM_SAMPLE names the sample marker (ctest sets it)";
  // The process id in the name keeps test runs going on at the same time apart, and the folder is
  // emptied first in case an earlier process with the same id left one.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("qm_exit_" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child points HOME and XDG_CONFIG_HOME at the temporary folder, so the program's settings
  // land there and not in the user's own. If execl returns, it failed, and _exit(127) ends the
  // child without running the exit handlers inherited from the test process.
  if (pid == 0) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(exe, exe, "-nologo", sample, "--command", "57665", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so this polls every 20 ms for up
  // to 30 seconds instead of blocking on a program that hangs.
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program still runs after File Exit";
  }
  // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal has to fail
  // here first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::filesystem::path ini = home / ".config" / "Tavelcor" / "Quillomar 2000.ini";
  ASSERT_TRUE(std::filesystem::exists(ini));
  std::ifstream in(ini);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("WindowState"), std::string::npos);
  std::filesystem::remove_all(home);
}

}  // namespace test_shutdown
