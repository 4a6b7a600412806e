// Line status and settings: GetStatus, GetDCB and SetDCB, the control codes, a queue
// that stays full, and writes from two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "links/comxerror.h"
#include "links/tests/peer.h"

namespace test_status {

using namespace peertest;

TEST(LineStatus, GivesTheQueuesAndAnErrorWordOfZero) {
  PeerRig rig;
  // The read tick would take the three bytes out of the queue, so the timer stands still while
  // GetStatus counts them.
  rig.timer->StopTimer();
  rig.peer.Command("send 414243");
  COMSTAT st;
  // Starts with bits set, so the zero expected below must have been written by GetStatus.
  DWORD errors = 0xFFFF;
  const auto start = std::chrono::steady_clock::now();
  do {
    rig.control->GetStatus(&st, &errors);
  } while (st.cbInQue < 3 && MsSince(start) < 2000);
  EXPECT_EQ(st.cbInQue, 3u);
  EXPECT_EQ(st.cbOutQue, 0u);
  EXPECT_EQ(st.fFlags, 0u);
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(rig.control->Port().Control(CSerialPort::kInQueue, nullptr), 3);
  EXPECT_EQ(rig.control->Port().Control(CSerialPort::kCtsClear, nullptr), 1);
  EXPECT_EQ(rig.control->Port().Control(CSerialPort::kPurgeInput, nullptr), 0);
  EXPECT_EQ(rig.control->Port().Control(CSerialPort::kInQueue, nullptr), 0);
}

TEST(LineStatus, SetDcbChangesTheLineAndTheProperties) {
  PeerRig rig;
  DCB dcb;
  rig.control->GetDCB(&dcb);
  dcb.BaudRate = 19200;
  dcb.Parity = EVENPARITY;
  // Cleared first, so that IsModified below tells whether SetDCB itself set the flag.
  rig.control->SetModifiedFlag(false);
  rig.control->SetDCB(&dcb);
  EXPECT_EQ(rig.control->GetBaud(), 19200);
  EXPECT_EQ(rig.control->GetParity(), 2);
  EXPECT_FALSE(rig.control->IsModified());
  DCB back;
  EXPECT_EQ(rig.control->Port().Control(CSerialPort::kGetDcb, &back), 0);
  EXPECT_EQ(std::memcmp(&back, &dcb, sizeof dcb), 0);
  // Settings no line can have are refused whole.
  for (auto spoil : {+[](DCB& d) { d.ByteSize = 3; }, +[](DCB& d) { d.BaudRate = 0; },
                     +[](DCB& d) { d.Parity = 7; }, +[](DCB& d) { d.StopBits = 3; }}) {
    // Each round spoils one field of a copy of accepted settings, so the refusal comes from that
    // field alone and the baud rate must still read 19200.
    DCB bad = dcb;
    spoil(bad);
    CString text;
    EXPECT_EQ(ErrorOf([&] { rig.control->SetDCB(&bad); }, &text), 1016u);
    EXPECT_NE(text.Find("Invalid argument"), -1) << text.c_str();
    EXPECT_EQ(rig.control->GetBaud(), 19200);
  }
  // An unknown code does nothing.
  DWORD arg = 1;
  EXPECT_EQ(rig.control->Port().Control(42, &arg), 0);
  rig.control->Port().Control(CSerialPort::kGetDcb, &back);
  EXPECT_EQ(std::memcmp(&back, &dcb, sizeof dcb), 0);
}

TEST(LineStatus, AQueueThatStaysFullEndsTheWriteAndReports) {
  PeerRig rig;
  rig.peer.Command("hold on");
  // Gives the peer time to stop reading; bytes it still took would make room in the queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // 1 << 20 is 1048576 bytes, more than the line is expected to hold while nobody reads, so Write
  // has to give up and return a smaller count.
  const std::string big(1 << 20, 'z');
  const auto start = std::chrono::steady_clock::now();
  const LONG sent = rig.control->Write(big.c_str(), static_cast<LONG>(big.size()));
  EXPECT_LT(sent, static_cast<LONG>(big.size()));
  EXPECT_LT(MsSince(start), 3000);
  COMSTAT st;
  DWORD errors = 0;
  rig.control->GetStatus(&st, &errors);
  EXPECT_EQ(errors, CE_TXFULL);
  // GetStatus hands the error over once: the first call gives CE_TXFULL, this one zero.
  rig.control->GetStatus(&st, &errors);
  EXPECT_EQ(errors, 0u);
  // Once the table takes data again, everything sent arrives whole.
  rig.peer.Command("hold off");
  EXPECT_EQ(rig.peer.WaitReceived(static_cast<std::size_t>(sent)).size(), static_cast<std::size_t>(sent));
}

// The cutter's end of the line goes: the next read tick closes the port and says so,
// once, with the system's code; a write then fails as on a closed port.
TEST(LineStatus, ALineWhoseOtherEndClosesIsClosedAndReported) {
  PeerRig rig;
  ASSERT_TRUE(rig.control->IsOpen());
  rig.peer.Command("quit");
  const auto closed = [&] {
    return std::count(rig.log.events.begin(), rig.log.events.end(), "PortClosed(" + std::to_string(EIO) + ")") > 0;
  };
  ASSERT_TRUE(rig.Run(closed, 3000));
  EXPECT_FALSE(rig.control->IsOpen());
  EXPECT_NE(rig.control->Port().LineLost(), 0u);
  // A condition that never holds keeps the ticks going for the full 300 ms, which gives a repeated
  // report time to appear.
  rig.Run([] { return false; }, 300);
  EXPECT_EQ(std::count_if(rig.log.events.begin(), rig.log.events.end(),
                          [](const std::string& e) { return e.rfind("PortClosed", 0) == 0; }),
            1);
  EXPECT_EQ(ErrorOf([&] { rig.control->Write("x", 1); }), static_cast<UINT>(COMX_E_NOTOPEN));
}

// A write into a line whose other end is gone fails at once and marks the line lost.
TEST(LineStatus, AWriteIntoAClosedLineFailsAndMarksItLost) {
  PeerRig rig;
  rig.peer.Command("quit");
  // A plain sleep runs no ticks, so the port is still open and the write itself has to find the
  // loss.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  const std::string text(64, 'a');
  EXPECT_EQ(rig.control->Port().Write(text.data(), static_cast<int>(text.size())), 0);
  EXPECT_LT(MsSince(start), 500);
  EXPECT_NE(rig.control->Port().LineLost(), 0u);
}

TEST(LineStatus, LinesFromTwoThreadsArriveWhole) {
  PeerRig rig;
  // Both lines are 43 bytes, 40 letters and three line-end characters, so the received stream can
  // be cut at multiples of 43 whichever thread wrote first.
  const std::string a = std::string(40, 'a') + "\r\n\n", b = std::string(40, 'b') + "\r\n\n";
  constexpr int kLines = 200;
  std::thread worker([&] {
    for (int i = 0; i < kLines; ++i) rig.control->Write(a.c_str(), static_cast<LONG>(a.size()));
  });
  for (int i = 0; i < kLines; ++i) {
    rig.control->Write(b.c_str(), static_cast<LONG>(b.size()));
    // Runs the read tick between writes, so reading also overlaps the worker's writes.
    rig.timer->Fire();
  }
  worker.join();
  const std::string got = rig.peer.WaitReceived(kLines * (a.size() + b.size()));
  ASSERT_EQ(got.size(), kLines * (a.size() + b.size()));
  int as = 0, bs = 0;
  // A line broken into by the other thread would spoil at least one 43-byte slice, and the counts
  // would fall short of 200.
  for (std::size_t i = 0; i < got.size(); i += a.size()) {
    const std::string line = got.substr(i, a.size());
    as += line == a;
    bs += line == b;
  }
  EXPECT_EQ(as, kLines);
  EXPECT_EQ(bs, kLines);
}

TEST(LineStatus, AWriteNeverReadsPastTheText) {
  PeerRig rig;
  // The length is only an upper bound: the terminator ends the text after 2 of the 1000 bytes
  // claimed, and a negative length or null text sends nothing.
  EXPECT_EQ(rig.control->Write("ab", 1000), 2);
  EXPECT_EQ(rig.control->Write("cd", -1), 0);
  EXPECT_EQ(rig.control->Write(nullptr, 4), 0);
  EXPECT_EQ(rig.peer.WaitReceived(2), "ab");
}

}  // namespace test_status
