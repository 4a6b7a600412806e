// The control's properties, its error texts, the closed-port refusals and the factory.
#include <gtest/gtest.h>

#include <functional>

#include "links/comxerror.h"
#include "links/nwccomxctrl.h"
#include "links/tests/peer.h"

namespace test_properties {

using peertest::ErrorOf;

TEST(ControlProperties, RefusedValuesRaiseAndKeepTheOldValue) {
  CNWCComXCtrl c;
  // These differ from the fresh values 1, 9600 and 0, so a refusal that fell back to the defaults
  // would show in the checks at the end.
  c.SetPort(3);
  c.SetBaud(19200);
  c.SetParity(2);
  // Ports and parities are tried just outside their ranges, 1 to 4 and 0 to 2. Rates are matched
  // against a list, not a range: 9601 is refused although it lies between the accepted 9600 and
  // 14400, and so is 230400, between 128000 and 256000.
  struct Case {
    std::function<void()> write;
    UINT code;
  } cases[] = {
      {[&] { c.SetPort(0); }, 1000},     {[&] { c.SetPort(5); }, 1000},
      {[&] { c.SetPort(-1); }, 1000},    {[&] { c.SetBaud(9601); }, 1001},
      {[&] { c.SetBaud(0); }, 1001},     {[&] { c.SetBaud(230400); }, 1001},
      {[&] { c.SetParity(3); }, 1002},   {[&] { c.SetParity(-1); }, 1002},
  };
  for (const Case& k : cases) {
    // The accepted writes above have set the flag, so it is cleared before each refusal to show
    // that a refused value does not set it.
    c.SetModifiedFlag(false);
    EXPECT_EQ(ErrorOf(k.write), k.code);
    EXPECT_FALSE(c.IsModified());
  }
  EXPECT_EQ(c.GetPort(), 3);
  EXPECT_EQ(c.GetBaud(), 19200);
  EXPECT_EQ(c.GetParity(), 2);
}

TEST(ControlProperties, AcceptedValuesAreStoredAndMarkTheControlModified) {
  CNWCComXCtrl c;
  for (short p = 1; p <= 4; ++p) {
    // Cleared in each round so that every write must set the flag itself. In the first round port
    // 1 is already the stored value, so writing an equal value counts as a change too.
    c.SetModifiedFlag(false);
    c.SetPort(p);
    EXPECT_EQ(c.GetPort(), p);
    EXPECT_TRUE(c.IsModified());
  }
  for (LONG b : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 56000, 57600,
                 115200, 128000, 256000}) {
    c.SetBaud(b);
    EXPECT_EQ(c.GetBaud(), b);
  }
  for (short p = 0; p <= 2; ++p) {
    c.SetParity(p);
    EXPECT_EQ(c.GetParity(), p);
  }
  c.SetProjectFile("/jobs/table.ini");
  EXPECT_EQ(c.GetProjectFile(), "/jobs/table.ini");
}

TEST(ControlProperties, FreshControl) {
  CNWCComXCtrl c;
  EXPECT_EQ(c.GetPort(), 1);
  EXPECT_EQ(c.GetBaud(), 9600);
  EXPECT_EQ(c.GetParity(), 0);
  EXPECT_EQ(c.GetReadBufferSize(), 5000);
  EXPECT_EQ(c.GetWriteBufferSize(), 5000);
  EXPECT_FLOAT_EQ(c.GetControlVersion(), 1.23f);
  EXPECT_FLOAT_EQ(c.GetTranslatorVersion(), 1.09f);
  EXPECT_FALSE(c.IsOpen());
  EXPECT_FALSE(c.IsSecureMode());
  // IsCapturing gives a number, not a yes or no: 0 is no capture, and 1 is seen while the input is
  // captured.
  EXPECT_EQ(c.IsCapturing(), 0);
}

TEST(ControlErrors, ExceptionsCarryTheControlsTextAndHelpContext) {
  CNWCComXCtrl c;
  try {
    c.SetPort(9);
    // Without this, a SetPort that raised nothing would skip the handler and the test would pass
    // unchecked.
    FAIL();
  } catch (const CNWCComXException& e) {
    EXPECT_EQ(e.GetStringId(), 1000u);
    EXPECT_STREQ(e.what(), "Invalid port number.");
    EXPECT_EQ(e.m_dwHelpContext, 1000u);
  }
  // The texts are compared to the letter, with their double blanks and the blank at the end of
  // 1014.
  EXPECT_STREQ(ComXErrorText(1008), "Binary data  not supported when in Secure (Packet) Mode");
  EXPECT_STREQ(ComXErrorText(1014), "An error occured attempting to cancel a file transfer. ");
  EXPECT_STREQ(ComXErrorText(1019),
               "Unknown or unsupported file type.  Only CNC, HPGL and uVelto job files are supported.");
  // 999 and 1020 lie just outside the known codes. The result must be an empty string and not
  // null, as EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(ComXErrorText(999), "");
  EXPECT_STREQ(ComXErrorText(1020), "");
}

TEST(ControlErrors, EveryMethodThatNeedsThePortRaises1004WhenItIsClosed) {
  CNWCComXCtrl c;
  COMSTAT st;
  DWORD err = 0;
  DCB dcb;
  // The closed port has to be noticed before the arguments are looked at: a missing file would
  // otherwise give 1007, and SetDCB gets a dcb that nothing has filled in. Close is in the list as
  // well, so closing a port that is not open raises instead of being ignored.
  const std::function<void()> calls[] = {
      [&] { c.Close(); },
      [&] { c.Write("x", 1); },
      [&] { c.WriteAndWait("x", 1, 0); },
      [&] { c.CaptureInput("/tmp/x"); },
      [&] { c.CaptureOutput("/tmp/x"); },
      [&] { c.GetStatus(&st, &err); },
      [&] { c.GetDCB(&dcb); },
      [&] { c.SetDCB(&dcb); },
      [&] { c.EnterSecureMode(); },
      [&] { c.ExitSecureMode(); },
      [&] { c.GetInterpreter(); },
      [&] { c.GoNative(); },
      [&] { c.WriteCommandByte(0xAA); },
      [&] { c.Pause(); },
      [&] { c.EStop(); },
      [&] { c.RebootLoadInit(FALSE); },
      [&] { c.RebootNoLoadInit(FALSE); },
      [&] { c.RebootLoadMonitor(FALSE); },
      [&] { c.RebootMonitor(FALSE); },
      [&] { c.SendFile("/tmp/x", FALSE); },
      [&] { c.TranslateFile("/tmp/x"); },
      [&] { c.RestartFile("/tmp/x", FALSE, 0, 0, 0); },
  };
  int i = 0;
  for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), 1004u) << "call " << i++;
}

TEST(ControlFactory, MakesTheControlFromItsClassIdOnly) {
  auto control = CreateNWCComXObject(CLSID_NWCComXCtrl);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetBaud(), 9600);
  // The property page has a class id of its own, but this factory makes controls only. Refusals
  // come back as null, not as a raised error, and a null id is accepted as input.
  EXPECT_EQ(CreateNWCComXObject(CLSID_NWCComXPropPage), nullptr);
  EXPECT_EQ(CreateNWCComXObject("{00000000-0000-0000-0000-000000000000}"), nullptr);
  EXPECT_EQ(CreateNWCComXObject(nullptr), nullptr);
}

}  // namespace test_properties
