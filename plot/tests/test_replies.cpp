// The cutter's replies: each line and the port's state become event changes and
// notices of the job, and the serial output carries the job's lines with their extra
// line feed and cuts the cutter's text into lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "links/tests/peer.h"
#include "plot/communicator.h"
#include "plot/kalixdorvan.h"
#include "plot/replyhandler.h"
#include "plotsupport.h"

namespace test_replies {
namespace {

// Checks how text from a cutter turns into event changes on the plotter and notices to the status
// window. Some tests hand single lines to the reply handler together with a made-up port state.
// Others feed chunks to the serial link, which joins them into lines and passes each on, and the
// fullest ones open a port to a peer process, with a manual timer doing the link's read ticks. The
// recording window keeps its notices in order, and a mark separates those of the current step from
// earlier ones.
class Replies : public plottest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // At 1016 steps per inch the position replies come out as whole inches, so 1016,2032 is the
    // point 1,2.
    p.SetStepsPerInch(1016);
    p.SetStatusDlg(&status);
    handler.SetPlotter(&p);
  }
  void TearDown() override {
    // The window is declared after the plotter and so destroyed before it, and the plotter must
    // not be left with a pointer to it.
    p.SetStatusDlg(nullptr);
    PlotTest::TearDown();
  }
  // The result is the number of characters the handler used up. Without the last two arguments the
  // port reports no error and no hold.
  int Reply(const char* line, DWORD errors = 0, DWORD flags = 0) {
    COMSTAT st;
    st.fFlags = flags;
    return handler.Handle(line, st, errors);
  }
  // The notices and texts of the replies, without the port-state notices that come
  // with every line.
  std::vector<std::string> Told() const {
    std::vector<std::string> out;
    for (const auto& e : Since())
      if (e != "post 1051" && e != "post 1059") out.push_back(e);
    return out;
  }
  // What the window was told since the last Mark().
  void Mark() { mark = status.Events().size(); }
  std::vector<std::string> Since() const {
    // The mark starts at 0, so before the first Mark() all events so far are returned. Both
    // iterators are taken from the one local copy, and the minimum keeps the start inside it.
    const auto all = status.Events();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
  }
  bool ToldSince(const std::string& e) const {
    for (const auto& x : Since())
      if (x == e) return true;
    return false;
  }
  std::size_t mark = 0;
  struct Events {
    // The order of these fields is the order of the values in the braces of the case table.
    bool finished, online, start, position, digitized;
    bool operator==(const Events&) const = default;
  };
  Events Now() {
    return {p.FinishedEvent().IsSet(), p.OnlineEvent().IsSet(), p.StartEvent().IsSet(), p.PositionEvent().IsSet(),
            p.DigitizedEvent().IsSet()};
  }

  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  PlotterReplyHandler handler;
};

TEST_F(Replies, EachReplySetsItsEventsAndTellsTheWindow) {
  // A reply cut short, as ENDTABL is, still counts. CANCEL takes back the start but leaves the
  // plotter online, while OFFLINE and PAUSE clear both. An XY reply with five numbers ending in 4
  // is a digitized point, and one with two numbers is a position. An unknown line changes no
  // event, and its text is shown to the window.
  struct Case {
    const char* line;
    Events before, after;
    std::vector<std::string> told;
  } cases[] = {
      {"ENDTABLE\r\n", {false, true, true, false, false}, {true, false, false, false, false}, {"post 1041"}},
      {"ENDTABL", {false, true, true, false, false}, {true, false, false, false, false}, {"post 1041"}},
      {"PLOT\r\n", {}, {false, true, false, false, false}, {"post 1033"}},
      {"\x11START\r\n", {}, {false, false, true, false, false}, {"post 1036"}},
      {"OFFLINE\r\n", {false, true, true, false, false}, {}, {"post 1032"}},
      {"PAUSE", {false, true, true, false, false}, {}, {"post 1037"}},
      {"RESUME", {}, {false, true, true, false, false}, {"post 1038"}},
      {"RESTART", {}, {false, true, true, false, false}, {"post 1040"}},
      {"CANCEL", {false, true, true, false, false}, {false, true, false, false, false}, {"post 1039"}},
      {"DIGITIZE", {false, true, false, false, false}, {}, {"post 1029"}},
      {"ESTOP", {false, true, false, false, false}, {}, {"post 1035"}},
      {"Limit Detect XbLow\r\n", {false, true, true, false, false}, {}, {"post 1065 2"}},
      {"Limit Detect somewhere", {}, {}, {"post 1065"}},
      {"Power Fail or Power Glitch", {false, true, true, false, false}, {}, {"post 1064"}},
      {"Error 2: token not found", {false, true, true, false, false}, {}, {"post 1066"}},
      {"Machine Not Homed!", {false, true, true, false, false}, {}, {"post 1068"}},
      {"Out of bounds", {false, true, true, false, false}, {}, {"post 1067"}},
      {"ERROR 17\r\n", {false, true, true, false, false}, {false, true, true, false, false}, {}},
      {"NOTACTIVE", {}, {}, {}},
      {"XY 1 (1016,2032,0,0,4)\r\n", {}, {false, false, false, false, true}, {"status Enter Point 1.00, 2.00"}},
      {"XY 1 (1016,2032)\r\n", {}, {false, false, false, true, false}, {"item 1019 1.00, 2.00"}},
      {"hello   world\r\n", {}, {}, {"reason Received an unknown message from plotter", "status hello world"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The events keep their state from one row to the next, so all five are cleared first.
    for (CEvent* e : {&p.FinishedEvent(), &p.OnlineEvent(), &p.StartEvent(), &p.PositionEvent(), &p.DigitizedEvent()})
      e->ResetEvent();
    // Online and start are the only events that a row sets beforehand, so no other field of before
    // is looked at.
    if (c.before.online) p.OnlineEvent().SetEvent();
    if (c.before.start) p.StartEvent().SetEvent();
    Mark();
    // The whole line is used up, with its line end and any leading control byte.
    EXPECT_EQ(Reply(c.line), static_cast<int>(std::string(c.line).size()));
    EXPECT_EQ(Now(), c.after);
    EXPECT_EQ(Told(), c.told);
  }
}

TEST_F(Replies, PositionsMoveTheOriginOnlyOntoTheTable) {
  ASSERT_EQ(Reply("XY 1 (1016,2032)"), 16);
  EXPECT_EQ(p.GetUserOrigin(), point2d(1, 2));
  EXPECT_EQ(p.GetCurrentPos(), point2d(1, 2));
  EXPECT_EQ(p.GetDistToLocalX(), 1016);
  EXPECT_EQ(p.GetDistToLocalY(), 2032);

  // Off the table, beyond int, or too few numbers: nothing moves.
  for (const char* line : {"XY 1 (-10160,0)", "XY 1 (0,-1)", "XY 1 (1016000,0,0,0,0)", "XY 1 (0,99999999999)",
                           "XY 1 (5)", "XY 1 (,,)"}) {
    SCOPED_TRACE(line);
    // The accepted reply above set this event, so it has to be cleared for the check to mean
    // anything.
    p.PositionEvent().ResetEvent();
    Mark();
    Reply(line);
    // The origin is still the one from the first reply. Of the refused ones, -10160 steps would be
    // ten inches left of zero, and 99999999999 is more than an int can hold.
    EXPECT_EQ(p.GetUserOrigin(), point2d(1, 2));
    EXPECT_EQ(p.GetDistToLocalX(), 1016);
    EXPECT_FALSE(p.PositionEvent().IsSet());
  }
  Mark();
  Reply("XY 1 (-10160,0)");
  EXPECT_TRUE(ToldSince("reason User Origin caused Out of Bounds"));
  // A digitized point is a point, not an origin.
  Reply("XY 1 (-1016,4064,0,0,4)");
  // The point is -1016 / 1016 = -1 and 4064 / 1016 = 4. It becomes the current position and leaves
  // the user origin alone.
  EXPECT_EQ(p.GetCurrentPos(), point2d(-1, 4));
  EXPECT_EQ(p.GetUserOrigin(), point2d(1, 2));
}

TEST_F(Replies, LeadingControlBytesAreDroppedAndNothingPrintableIsNoReply) {
  // The count of 6 is two control bytes and four letters. The hex escape ends before the P, which
  // is not a hex digit.
  EXPECT_EQ(Reply("\x13\x11PLOT"), 6);
  EXPECT_TRUE(p.OnlineEvent().IsSet());
  Mark();
  // The answer is 0 although two characters were passed, so 0 here means that there was no reply.
  EXPECT_EQ(Reply("\r\n"), 0);
  EXPECT_EQ(Reply(""), 0);
  EXPECT_TRUE(Told().empty());
}

TEST_F(Replies, WhileCancelledNothingChanges) {
  p.CancelEvent().SetEvent();
  // The line is still used up in full, all 8 characters, but neither the reply nor the port state
  // given with it reaches the window.
  EXPECT_EQ(Reply("ENDTABLE", CE_FRAME, COMSTAT_CTS_HOLD), 8);
  EXPECT_FALSE(p.FinishedEvent().IsSet());
  EXPECT_TRUE(Since().empty());
}

TEST_F(Replies, ThePortStateIsToldWithEachLine) {
  // A port without errors posts 1051 and a port without holds posts 1059. Set hold flags replace
  // the 1059 with one notice each, so two holds give three posts in all.
  struct Case {
    DWORD errors, flags;
    std::vector<std::string> posts;
  } cases[] = {
      {0, 0, {"post 1051", "post 1059"}},
      {CE_FRAME, 0, {"post 1044", "post 1059"}},
      {CE_BREAK, 0, {"post 1042", "post 1059"}},
      {CE_RXOVER, 0, {"post 1050", "post 1059"}},
      // Parity and a full output queue carry their error word for the window to name.
      {CE_RXPARITY, 0, {"post 1051 4", "post 1059"}},
      {CE_TXFULL, 0, {"post 1051 256", "post 1059"}},
      // Several errors at once name none.
      {CE_FRAME | CE_OVERRUN, 0, {"post 1059"}},
      {0, COMSTAT_CTS_HOLD | COMSTAT_XOFF_HOLD, {"post 1051", "post 1052", "post 1055"}},
      {0, COMSTAT_TXIM, {"post 1051", "post 1058"}},
  };
  for (const Case& c : cases) {
    Mark();
    // NOTACTIVE causes no notice of its own, so what is left is the port state alone.
    Reply("NOTACTIVE", c.errors, c.flags);
    EXPECT_EQ(Since(), c.posts) << c.errors << " " << c.flags;
  }
}

TEST(ReplyText, CleanedBoundedAndBlanksJoined) {
  // The tab is dropped, not turned into a blank, so a and b join. The bytes 7f and e9 go too, and
  // the blanks on both sides of them become one.
  EXPECT_EQ(PlotterReplyHandler::CleanText("  a\tb \x7f\xe9  c\r\n").str(), " ab c");
  EXPECT_EQ(PlotterReplyHandler::CleanText(std::string(300, 'x')).str(), std::string(250, 'x'));
  EXPECT_EQ(PlotterReplyHandler::LimitAxis("Limit Detect YHi"), 5);
  EXPECT_EQ(PlotterReplyHandler::LimitAxis("Limit Detect XaLow"), 1);
  // A line that names no axis gives 0.
  EXPECT_EQ(PlotterReplyHandler::LimitAxis("Limit Detect"), 0);
}

// The serial output against the peer: a control driven by a manual timer, as the
// user-interface thread would run it.
class SerialOutput : public Replies {
 protected:
  void SetUp() override {
    Replies::SetUp();
    char tmpl[] = "/tmp/qm_plotlink_XXXXXX";
    // mkdtemp fills in the X's, so the array has to be writable.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The maker must be in place before a link is opened. The new host's owner is whoever asked
    // for it, and the test keeps only a plain pointer, which must not be used after that owner is
    // gone.
    SetTimerHostMaker([this] {
      auto host = std::make_unique<ManualTimerHost>();
      timer = host.get();
      return host;
    });
  }
  void TearDown() override {
    // The maker holds this fixture's address and must not outlast it.
    SetTimerHostMaker(nullptr);
    std::filesystem::remove_all(dir);
    Replies::TearDown();
  }
  // This has to run before the link is opened: it points COM1 at the peer and makes the temporary
  // folder the main one, where the input capture is looked for later.
  void Use(const peertest::PeerProcess& peer) {
    profile->WriteString("Serial Ports", "COM1", peer.Path().c_str());
    profile->WriteString("Settings", "MainDir", dir.c_str());
  }
  // There is no timer until a host has been made, and the answer is then false without waiting.
  bool Run(const std::function<bool()>& done, unsigned ms = 3000) { return timer && timer->RunFor(ms, done); }

  ManualTimerHost* timer = nullptr;
  std::string dir;
};

TEST_F(SerialOutput, LinesGoOutWithTheirExtraLineFeedAfterTheProbe) {
  peertest::PeerProcess peer;
  Use(peer);
  CPlotCommunicator link(&p);
  ASSERT_TRUE(link.Open(1)) << link.Error().str();
  const std::string line = "#Plot\r\n";
  EXPECT_EQ(link.Write(line.data(), static_cast<long>(line.size())), static_cast<long>(line.size()));
  // Nine bytes arrive: the probe's line feed, the 7 characters of the line, and the extra line
  // feed. Write reports just the 7 it was given.
  EXPECT_EQ(peer.WaitReceived(9), "\n#Plot\r\n\n");
  EXPECT_TRUE(link.Close());
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.Write(line.data(), 7), -1);
}

TEST_F(Replies, ChunksAreCutIntoLinesInOrder) {
  CPlotCommunicator link(&p);
  std::vector<std::string> lines;
  // This handler takes the place of the real one and returns the full length, so each line counts
  // as used up.
  p.SetReplyHandler([&lines](Plotter&, const CString& line) {
    lines.push_back(line.str());
    return line.GetLength();
  });
  link.Received("PL");
  // The carriage return does not end the line, so the text is still held until the line feed
  // comes.
  link.Received("OT\r");
  EXPECT_EQ(link.ReceivedText(), "PLOT\r");
  EXPECT_TRUE(lines.empty());
  link.Received("\nSTART\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"PLOT\r\n", "START\n"}));
  EXPECT_EQ(link.ReceivedText(), "");
  // A cutter that never ends its line is not held without limit.
  link.Received(std::string(RxLineSplitter::kMaxPending + 10, 'x').c_str());
  // The held text has reached its limit, so the first kMaxPending characters are passed on as a
  // line of their own and the other 10 stay pending.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(link.ReceivedText().size(), 10u);
}

TEST_F(SerialOutput, RepliesFromTheCutterReachTheHandlerAndTheCapture) {
  peertest::PeerProcess peer;
  Use(peer);
  CPlotCommunicator link(&p);
  ASSERT_TRUE(link.Open(1)) << link.Error().str();
  // Each chunk arrives in a read tick of its own.
  peer.Command("send 504C");
  // Waiting for the first piece before the second is sent makes sure that the word really arrives
  // in two chunks.
  ASSERT_TRUE(Run([&] { return link.ReceivedText() == "PL"; }));
  peer.Command("send 4F540D0A");
  ASSERT_TRUE(Run([&] { return p.OnlineEvent().IsSet(); }));
  peer.Command("send 11535441525420 0D0A");
  ASSERT_TRUE(Run([&] { return p.StartEvent().IsSet(); }));
  EXPECT_EQ(Told(), (std::vector<std::string>{"post 1033", "post 1036"}));
  EXPECT_EQ(link.ReceivedText(), "");
  // The input capture keeps what the cutter sent.
  link.Close();
  // The capture is compared with all the bytes the peer sent, so it must also keep what the
  // handler drops, such as control bytes. The link is closed before the file is read.
  EXPECT_EQ(plottest::ReadFile(dir + "/FromPlot.log"), peer.Sent());
}

TEST_F(SerialOutput, APortThatCannotOpenLeavesNothingOpen) {
  CPlotCommunicator link(&p);
  // Port 6 (the DRIVER port's number) is refused by the control.
  EXPECT_FALSE(link.Open(6));
  EXPECT_FALSE(link.IsOpen());
  // The control is released after the failed open, but the error text remains for the caller.
  EXPECT_EQ(link.Control(), nullptr);
  EXPECT_FALSE(link.Error().IsEmpty());
  // A job on it ends at the open with the reason the window shows.
  p.SetPort(DRIVER);
  // The serial output has to be installed before the plotter is opened, so that the open goes
  // through it and meets the refused port.
  InstallSerialOutput();
  EXPECT_EQ(p.TVCOpenPlotter(), -1);
  EXPECT_TRUE(status.Has("reason Open Comm Port Failed OR\nPlotter is Not Plugged In"));
  // A failed open must not leave an output attached to the plotter.
  EXPECT_EQ(p.GetOutput(), nullptr);
}

}  // namespace

}  // namespace test_replies
