// Opening the port: the device the profile maps, refusals that leave the port closed,
// the port in use, and the raw binary line a cutter needs.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "links/comxerror.h"
#include "links/portmap.h"
#include "links/tests/peer.h"
#include "links/ttyline.h"

namespace test_open {

using namespace peertest;

TEST(PortOpen, TwiceRaises1003AndAfterCloseItOpensAgain) {
  // Passing false leaves the port closed, so the test makes the first Open itself; a plain PeerRig
  // comes with the port already open.
  PeerRig rig({}, false);
  EXPECT_TRUE(rig.control->Open());
  EXPECT_TRUE(rig.control->IsOpen());
  EXPECT_TRUE(rig.timer->IsTimerRunning());
  EXPECT_EQ(rig.timer->Period(), 100u);
  // The refusal must leave the running port alone, since the control still has to be open
  // afterwards and close normally.
  EXPECT_EQ(ErrorOf([&] { rig.control->Open(); }), 1003u);
  EXPECT_TRUE(rig.control->IsOpen());
  rig.control->Close();
  EXPECT_FALSE(rig.control->IsOpen());
  EXPECT_TRUE(rig.control->Open());
}

TEST(PortOpen, TheLineSettingsAreTheControllersOwn) {
  PeerRig rig({}, false);
  DCB dcb;
  rig.control->Open();
  rig.control->GetDCB(&dcb);
  EXPECT_EQ(dcb.BaudRate, 9600u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_TRUE(dcb.fOutxCtsFlow && dcb.fOutxDsrFlow && dcb.fNull && dcb.fParity && dcb.fBinary);
  EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_HANDSHAKE);
  EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_HANDSHAKE);
  EXPECT_FALSE(dcb.fOutX || dcb.fInX);
}

TEST(PortOpen, AFailedOpenLeavesThePortClosedSoARetryWorks) {
  PeerProcess peer;
  ControlRig rig;
  // Not a terminal: opened, found wanting, closed again.
  rig.profile->WriteString("Serial Ports", "COM1", "/dev/null");
  CString text;
  // The path lies under /dev and so passes the check on its form; this 1005 comes from the later
  // look at the device itself.
  EXPECT_EQ(ErrorOf([&] { rig.control->Open(); }, &text), 1005u);
  EXPECT_NE(text.Find("/dev/null"), -1) << text.c_str();
  EXPECT_FALSE(rig.control->IsOpen());
  rig.Use(peer);
  EXPECT_TRUE(rig.control->Open());
}

TEST(PortOpen, ASettingThatIsNoDevicePathIsNeverOpened) {
  ControlRig rig;
  // Each path breaks one rule of form: outside /dev, a ".." or "." step, no leading slash, nothing
  // after /dev/, a blank, a slash at the end, a line feed. "/dev/./null" would lead to a real
  // device, so the text is judged, not what it resolves to.
  for (const char* path : {"/tmp/port", "/dev/../tmp/port", "/dev/pts/../../etc/passwd", "dev/ttyS0",
                           "/dev/", "/dev/tty S0", "/dev/./null", "/dev/pts/0/", "/dev/ttyS0\n"}) {
    EXPECT_FALSE(IsAllowedDevicePath(path)) << path;
    rig.profile->WriteString("Serial Ports", "COM2", path);
    rig.control->SetPort(2);
    CString text;
    EXPECT_EQ(ErrorOf([&] { rig.control->Open(); }, &text), 1005u) << path;
    // A device that fails to open raises 1005 too, so only the text shows that the path check
    // refused it.
    EXPECT_NE(text.Find("under /dev"), -1) << text.c_str();
  }
  for (const char* path : {"/dev/ttyS0", "/dev/ttyUSB1", "/dev/pts/7", "/dev/serial/by-id/usb-FTDI_A1-if00-port0"})
    EXPECT_TRUE(IsAllowedDevicePath(path)) << path;
}

TEST(PortOpen, APortWithoutASettingIsTheOnBoardOne) {
  ControlRig rig;
  std::string path;
  DWORD error = 0;
  ASSERT_TRUE(PortDevicePath(3, path, error));
  // Ports count from 1 and the on-board devices from 0, so port 3 is ttyS2.
  EXPECT_EQ(path, "/dev/ttyS2");
  // The key is in lower case here and in upper case in the other tests; both must be found.
  rig.profile->WriteString("Serial Ports", "com3", "/dev/ttyUSB0");
  ASSERT_TRUE(PortDevicePath(3, path, error));
  EXPECT_EQ(path, "/dev/ttyUSB0");
}

TEST(PortOpen, APortAnotherControlHoldsIsInUse) {
  PeerProcess peer;
  ControlRig a;
  // Sharing the profile makes both controls map COM1 to the same device, which is what brings them
  // into conflict.
  ControlRig b(a.profile);
  a.Use(peer);
  ASSERT_TRUE(a.control->Open());
  CString text;
  EXPECT_EQ(ErrorOf([&] { b.control->Open(); }, &text), 1005u);
  EXPECT_NE(text.Find("in use"), -1) << text.c_str();
  EXPECT_FALSE(b.control->IsOpen());
  a.control->Close();
  EXPECT_TRUE(b.control->Open());
}

TEST(PortOpen, WithoutATimerHostTheControlHasNoWindow) {
  PeerProcess peer;
  auto profile = std::make_shared<MemorySettings>();
  SetProfile(profile);
  profile->WriteString("Serial Ports", "COM1", peer.Path().c_str());
  CNWCComXCtrl c;
  EXPECT_EQ(ErrorOf([&] { c.Open(); }), 1018u);
  EXPECT_FALSE(c.IsOpen());
  // The desktop program's maker gives every control its host.
  ManualTimerHost* made = nullptr;
  // The control already exists when the maker is set, so Open has to ask for a host at that moment
  // and not rely on one from construction.
  SetTimerHostMaker([&] {
    auto h = std::make_unique<ManualTimerHost>();
    made = h.get();
    return h;
  });
  EXPECT_TRUE(c.Open());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsTimerRunning());
  // The maker outlives the test, but its lambda holds a reference to the local variable made, so
  // it has to be removed here.
  SetTimerHostMaker(nullptr);
}

TEST(PortOpen, TheLineIsRawBinaryBothWays) {
  PeerRig rig;
  // No CR added, no XON/XOFF taken, no line editing.
  const std::string out = Bytes("610A0D6211130304087F");
  EXPECT_EQ(rig.control->Write(out.c_str(), static_cast<LONG>(out.size())), static_cast<LONG>(out.size()));
  EXPECT_EQ(Hex(rig.peer.WaitReceived(out.size())), Hex(out));
  // FF also starts the line discipline's error marks, so single and doubled FF bytes must both
  // come out as sent. There is no 00 in the data because the default settings discard it.
  rig.peer.Command("send 0D0A111304087FFF41FFFF");
  ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= 11; }));
  EXPECT_EQ(Hex(rig.log.text), "0D0A111304087FFF41FFFF");
}

TEST(PortOpen, RatesOutsideTheClassicSetReachTheLine) {
  PeerRig rig({}, false);
  rig.control->SetBaud(14400);
  ASSERT_TRUE(rig.control->Open());
  DCB dcb;
  rig.control->GetDCB(&dcb);
  EXPECT_EQ(dcb.BaudRate, 14400u);
  // The rate is read back from the device through a second descriptor, because GetDCB alone could
  // just repeat what the control was told.
  const int fd = open(rig.peer.Path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  TtyLine line;
  EXPECT_TRUE(TtyRead(fd, line));
  close(fd);
  EXPECT_EQ(line.baud, 14400u);
}

}  // namespace test_open
