// The job's status window offscreen: the numbered notices, the waits, the command
// list, the image count, the check boxes, and Cancel while the worker runs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <string>

#include "platform/qt/dialog.h"
#include "plot/kalixdorvan.h"
#include "plot/qt/plotterstatusdlg.h"
#include "plot/replyhandler.h"
#include "plotqtsupport.h"

namespace test_statusdlg {
namespace {

// Drives the status window of a plotter job offscreen and checks what it shows and what it changes
// in the job. Each test opens the window on the plotter taken from the facade, sends it notices,
// commands, typed text or clicks, and reads the result back from the window, the settings or the
// profile. Queued updates need a Drain before they are read. A test that closes the window itself
// must set dlg to null, because TearDown takes a non-null dlg as a window that is still open.
class StatusWindow : public plotqt::PlotWindowTest {
 protected:
  void SetUp() override {
    PlotWindowTest::SetUp();
    facade.GetPrefs();
    ASSERT_NE(facade.GetPlotter(), nullptr);
    p = facade.GetPlotter();
    p->SetPort(COMM_1);
  }
  void TearDown() override {
    if (dlg) {
      // With the running event still set, OnCancel would only signal the worker and leave the
      // window up, so the event is cleared first.
      p->WorkerRunningEvent().ResetEvent();
      dlg->OnCancel();
    }
    PlotWindowTest::TearDown();
  }
  // The multiple-images choice is made before the window is created, and the plotter is given the
  // dialog so that its notices and reply handler can reach it.
  void Open(bool multipleImages = false) {
    dlg = new PlotterStatusDlg(nullptr, &facade);
    dlg->SetMultipleImages(multipleImages);
    p->SetStatusDlg(dlg);
    ASSERT_TRUE(dlg->CreateStatusWindow());
    dlg->ShowStatusWindow();
    widget = dlg->GetWidget();
  }
  // Everything queued so far has run.
  void Drain() {
    // The title change queues behind the earlier updates, so seeing it means they have been
    // handled. The counter makes each mark new: after "drained 1", a second call waits for
    // "drained 2" and can't be satisfied by the old title.
    const std::string mark = "drained " + std::to_string(++drains);
    dlg->SetTitle(mark.c_str());
    ASSERT_TRUE(plotqt::RunUntil([&] { return Title() == mark; }));
  }
  std::string Title() const {
    CString t;
    dlg->GetWindowText(t);
    return t.str();
  }
  std::string LastStatus() const {
    const auto lines = dlg->StatusLines();
    return lines.empty() ? std::string() : lines.back().str();
  }
  QLineEdit* ImageEdit() const { return qobject_cast<QLineEdit*>(dlg->FindChildById(941)); }
  // The old text is cleared first so the typed text replaces it. Leaving the field is part of the
  // entry, as the count is checked only after the focus has gone.
  void TypeCount(const char* text) {
    QLineEdit* e = ImageEdit();
    e->clear();
    qttest::FocusIn(e);
    qttest::Type(e, text);
    qttest::FocusOut(e);
  }

  EPlotter facade;
  Plotter* p = nullptr;
  PlotterStatusDlg* dlg = nullptr;
  // Turns null by itself when the widget is destroyed, which lets a test see the close without
  // touching a dead pointer.
  QPointer<QWidget> widget;
  int drains = 0;
};

TEST_F(StatusWindow, NoticesChangeTheModeStartAndStatusList) {
  Open();
  EXPECT_FALSE(dlg->IsStartEnabled());
  EXPECT_EQ(dlg->ItemText(1039).str(), "Unknown");
  // The rows run in order on one window, so each builds on the state left by those before. status
  // is the last line in the list: kMsgReplyPlot puts the mode back to OnLine, yet the last line is
  // still "End Table" from the row above.
  struct Case {
    int message;
    long param;
    const char* mode;
    bool start;
    const char* status;
  } cases[] = {
      {kMsgOnline, 0, "OnLine", true, "Ready"},
      {kMsgOffline, 0, "Offline", false, "Ready"},
      {kMsgOnline, 0, "OnLine", true, "Ready"},
      {kMsgStart, 0, "OnLine", false, "Moving..."},
      {kMsgEndTable, 0, "Offline", false, "End Table"},
      {kMsgReplyPlot, 0, "OnLine", false, "End Table"},
      {kMsgLimitDetect, 2, "OnLine", false, "Limit Detect XbLow"},
      {kMsgLimitDetect, 9, "OnLine", false, "Limit Detectlocation undetermined."},
      {kMsgLineError, 0, "OnLine", false, "Limit Detectlocation undetermined."},
      {kMsgLineError, CE_RXPARITY, "OnLine", false, "The hardware detected a parity error"},
      {kMsgLineError, CE_TXFULL, "OnLine", false, "The output buffer was full when a character was sent"},
      {kMsgFraming, 0, "OnLine", false, "The hardware detected a framing error"},
      {kMsgXoffReceived, 0, "OnLine", false, "Transmittion waiting, XOFF char received"},
      {kMsgFinished, 1, "OnLine", false, "Finished plotting all entities."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dlg->Post(c.message, c.param);
    Drain();
    EXPECT_EQ(dlg->ItemText(1039).str(), c.mode);
    EXPECT_EQ(dlg->IsStartEnabled(), c.start);
    EXPECT_EQ(LastStatus(), c.status);
  }
  // "START" also locks the image count for the rest of the job.
  EXPECT_FALSE(ImageEdit()->isEnabled());
  // An error reply keeps the window open after the job; the box and setting stay.
  EXPECT_FALSE(dlg->GetCloseAfterPlotting());
  EXPECT_EQ(dlg->IsDlgButtonChecked(924), 1u);
  // While cancelled the cutter's going online changes nothing.
  p->CancelEvent().SetEvent();
  // Comparing the number of lines also catches an added line whose text repeats the last one.
  const std::size_t n = dlg->StatusLines().size();
  dlg->Post(kMsgOnline, 0);
  Drain();
  EXPECT_EQ(dlg->StatusLines().size(), n);
  EXPECT_FALSE(dlg->IsStartEnabled());
}

TEST_F(StatusWindow, WaitsAreListedOnceAndCommandsWithoutThePositionRequest) {
  Open();
  dlg->ShowWaitForStart();
  dlg->ShowWaitForStart();
  Drain();
  EXPECT_EQ(dlg->StatusLines().size(), 1u);
  EXPECT_TRUE(dlg->IsStartEnabled());
  dlg->ShowWaitForOnline();
  dlg->ShowWaitForOnline();
  Drain();
  EXPECT_EQ(dlg->StatusLines().size(), 2u);
  EXPECT_FALSE(dlg->IsStartEnabled());
  // Of the four commands the two "#GetXY" are left out, so "0 penup" ends up at index 1, after
  // "#Plot".
  for (const char* line : {"#Plot", "#GetXY", "0 penup", "#GetXY"}) dlg->CommandSent(line);
  Drain();
  ASSERT_EQ(dlg->CommandLines().size(), 2u);
  EXPECT_EQ(dlg->CommandLines()[1].str(), "0 penup");
}

TEST_F(StatusWindow, AnUnknownReplyIsShownCleanAndCut) {
  Open();
  PlotterReplyHandler handler(p);
  // 300 characters are cut to 250. In the next reply the run of spaces shrinks to one and the line
  // end is dropped. Each unknown reply also adds its own sentence to the reason text, joined by
  // "\r".
  handler.Handle(CString(std::string(300, 'x').c_str()), COMSTAT(), 0);
  handler.Handle("hello   world\r\n", COMSTAT(), 0);
  Drain();
  const auto lines = dlg->StatusLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].str(), std::string(250, 'x'));
  EXPECT_EQ(lines[1].str(), "hello world");
  EXPECT_EQ(dlg->ReasonText().str(),
            "Received an unknown message from plotter\rReceived an unknown message from plotter");
}

TEST_F(StatusWindow, TheImageCountIsHeldToOneThroughNinetyNine) {
  Open(true);
  ASSERT_TRUE(ImageEdit()->isVisible());
  EXPECT_FALSE(dlg->FindChildById(1021)->isVisible());
  EXPECT_EQ(dlg->ItemText(1069).str(), "Table: 1 of ");
  struct Case {
    const char* typed;
    int count;
  } cases[] = {{"7", 7}, {"0", 1}, {"150", 99}, {"12", 12}, {"", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeCount(c.typed);
    EXPECT_EQ(dlg->GetImageCount(), c.count);
    EXPECT_EQ(ImageEdit()->text().toStdString(), std::to_string(c.count));
  }
  dlg->ShowImageNumber(3);
  Drain();
  EXPECT_EQ(dlg->ItemText(1069).str(), "Table: 3 of ");
}

TEST_F(StatusWindow, TheFrameLineShowsOnlyWhenTheJobFramesAndStartsAtNothing) {
  Open();
  for (int id : {1070, 1029, 1071, 1030}) EXPECT_FALSE(dlg->FindChildById(id)->isVisible()) << id;
  dlg->OnCancel();
  dlg = nullptr;
  qttest::Settle();
  // Framing is switched on between the two windows, because the second one must already find it
  // set when it opens.
  p->Settings().framing = true;
  Open();
  for (int id : {1070, 1029, 1071, 1030}) EXPECT_TRUE(dlg->FindChildById(id)->isVisible()) << id;
  EXPECT_EQ(dlg->ItemText(1029).str(), "0");
  EXPECT_EQ(dlg->ItemText(1030).str(), "0");
}

TEST_F(StatusWindow, CancelWhileTheWorkerRunsKeepsTheWindowUntilItsCloseRequest) {
  // Known starting values, all different from what the clicks below produce, so the checks at the
  // end can tell that the settings were put back.
  p->Settings().homeWhenFinished = false;
  p->Settings().cutOffLeft = false;
  p->Settings().cutOffRight = true;
  Open();
  // The boxes change the running job's settings; Left clears Right.
  qt::ClickButton(*dlg, 921);
  qt::ClickButton(*dlg, 922);
  EXPECT_TRUE(p->Settings().homeWhenFinished);
  EXPECT_TRUE(p->Settings().cutOffLeft);
  EXPECT_FALSE(p->Settings().cutOffRight);
  EXPECT_FALSE(dlg->FindChildById(923)->isEnabled());
  qt::ClickButton(*dlg, 922);
  // Clearing Left makes Right available again but doesn't tick it back on.
  EXPECT_EQ(dlg->IsDlgButtonChecked(923), 0u);
  EXPECT_TRUE(dlg->FindChildById(923)->isEnabled());
  // Left is ticked once more so that the job's settings differ from the starting ones when Cancel
  // is pressed.
  qt::ClickButton(*dlg, 922);

  p->WorkerRunningEvent().SetEvent();
  qt::ClickButton(*dlg, IDCANCEL);
  for (CEvent* e : {&p->CancelEvent(), &p->FinishedEvent(), &p->PositionEvent(), &p->DigitizedEvent()})
    EXPECT_TRUE(e->IsSet());
  EXPECT_TRUE(dlg->IsCancelled());
  ASSERT_FALSE(widget.isNull());
  EXPECT_TRUE(p->HasStatusDlg());
  // The worker ends and asks for the close.
  p->WorkerRunningEvent().ResetEvent();
  // The close is handled later by the event loop, hence the wait for the widget to go. The running
  // event is cleared beforehand, as the worker would have ended by then.
  dlg->RequestClose();
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }));
  dlg = nullptr;
  EXPECT_FALSE(p->HasStatusDlg());
  EXPECT_FALSE(p->Settings().homeWhenFinished);
  EXPECT_FALSE(p->Settings().cutOffLeft);
  EXPECT_TRUE(p->Settings().cutOffRight);
}

TEST_F(StatusWindow, TheCloseBoxIsStored) {
  // The stored value must be in place before Open, since the box takes its first state from it.
  profile->WriteString("Plotter", " - ", "0");
  Open();
  EXPECT_EQ(dlg->IsDlgButtonChecked(924), 0u);
  EXPECT_FALSE(dlg->GetCloseAfterPlotting());
  qt::ClickButton(*dlg, 924);
  EXPECT_TRUE(dlg->GetCloseAfterPlotting());
  // The default of 7 can't be mistaken for a stored value, so getting 1 proves that the click
  // wrote the entry.
  EXPECT_EQ(GetProfileInt("Plotter", " - ", 7), 1);
}

}  // namespace

}  // namespace test_statusdlg
