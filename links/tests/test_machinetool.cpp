// Machine-tool connections in the profile: opening one by name, the port's whole
// number, refused settings, and the list for the choice.
#include <gtest/gtest.h>

#include "links/machinetool.h"
#include "links/tests/peer.h"

namespace test_machinetool {

using namespace peertest;

namespace {

void AddConnection(MemorySettings& p, int index, const char* id, const char* port, const char* baud,
                   const char* parity) {
  // The fixed zeros make a four-digit section name only for indexes 0 to 9: 3 gives
  // MachineTool\0003. A null argument leaves its setting out of the profile, which differs from an
  // empty one.
  const std::string s = "MachineTool\\000" + std::to_string(index);
  p.WriteString(s.c_str(), "MachineID", id);
  if (port) p.WriteString(s.c_str(), "AttachedTo", port);
  if (baud) p.WriteString(s.c_str(), "Baud", baud);
  if (parity) p.WriteString(s.c_str(), "Parity", parity);
}

}  // namespace

TEST(MachineTools, OpenByNameIgnoresCaseAndTakesTheConnectionsSettings) {
  PeerProcess peer;
  ControlRig rig;
  // Only COM2 leads to the peer, so taking the first connection instead of the named one would
  // fail to open.
  rig.profile->WriteString("Serial Ports", "COM2", peer.Path().c_str());
  AddConnection(*rig.profile, 0, "Router", "COM1", "9600", "0");
  AddConnection(*rig.profile, 1, "Cutter West", "COM2", "19200", "2");
  EXPECT_TRUE(rig.control->OpenByName("cutter WEST"));
  EXPECT_EQ(rig.control->GetPort(), 2);
  EXPECT_EQ(rig.control->GetBaud(), 19200);
  EXPECT_EQ(rig.control->GetParity(), 2);
  // The name is found, but the port is already open, which gives 1003.
  EXPECT_EQ(ErrorOf([&] { rig.control->OpenByName("Cutter West"); }), 1003u);
}

TEST(MachineTools, CutterAOpensPortTwoAt19200) {
  PeerProcess peer;
  ControlRig rig;
  rig.profile->WriteString("Serial Ports", "COM2", peer.Path().c_str());
  AddConnection(*rig.profile, 0, "Cutter A", "COM2", "19200", "0");
  EXPECT_TRUE(rig.control->OpenByName("cutter a"));
  EXPECT_EQ(rig.control->GetPort(), 2);
  DCB dcb;
  rig.control->GetDCB(&dcb);
  EXPECT_EQ(dcb.BaudRate, 19200u);
  EXPECT_EQ(dcb.Parity, 0);
  // The port is open here as well, yet the code is 1009: the name is looked up before the open
  // port is noticed.
  EXPECT_EQ(ErrorOf([&] { rig.control->OpenByName("Cutter B"); }), 1009u);
}

// The look-up only reads: nothing is created where no connection is registered.
TEST(MachineTools, TheLookUpWritesNothing) {
  ControlRig rig;
  EXPECT_EQ(ErrorOf([&] { rig.control->OpenByName("Cutter A"); }), 1009u);
  EXPECT_TRUE(MachineToolNames().empty());
  EXPECT_TRUE(rig.profile->Snapshot().empty());
}

TEST(MachineTools, ConnectionsAreAddedAndChanged) {
  ControlRig rig;
  CString why;
  EXPECT_TRUE(WriteMachineTool({"Cutter A", 2, 19200, 0}, false, &why)) << why.c_str();
  EXPECT_TRUE(WriteMachineTool({" Router ", 1, 9600, 2}, false, &why)) << why.c_str();
  // The second connection took the next free section, and the blanks around its name were removed
  // before it was stored.
  EXPECT_EQ(rig.profile->GetString("MachineTool\\0001", "MachineID", ""), "Router");
  EXPECT_EQ(rig.profile->GetString("MachineTool\\0000", "AttachedTo", ""), "COM2");
  const struct {
    MachineToolEntry entry;
    bool replace;
    const char* why;
  } refused[] = {
      {{"cutter a", 1, 9600, 0}, false, "already installed"},
      {{"", 1, 9600, 0}, false, "needs a name"},
      {{CString(std::string(261, 'n').c_str()), 1, 9600, 0}, false, "at most 260"},
      {{"Five", 5, 9600, 0}, false, "Invalid port number."},
      {{"Odd", 1, 9601, 0}, false, "Invalid baud rate"},
      {{"Three", 1, 9600, 3}, false, "Invalid parity"},
  };
  for (const auto& r : refused) {
    // Emptied each time, so a text left by the case before cannot satisfy the check.
    why.Empty();
    EXPECT_FALSE(WriteMachineTool(r.entry, r.replace, &why)) << r.why;
    EXPECT_NE(why.Find(r.why), -1) << why.c_str();
  }
  // With replace, the entry is found without regard to case and takes the new spelling. It keeps
  // its section: the list below runs from the last registered to the first and still ends with it.
  EXPECT_TRUE(WriteMachineTool({"CUTTER A", 3, 38400, 1}, true, &why)) << why.c_str();
  MachineToolEntry entry;
  ASSERT_TRUE(ReadMachineTool("Cutter A", entry));
  EXPECT_EQ(entry.port, 3);
  EXPECT_EQ(entry.baud, 38400);
  EXPECT_EQ(entry.parity, 1);
  EXPECT_EQ(MachineToolNames(), (std::vector<CString>{"Router", "CUTTER A"}));
}

TEST(MachineTools, RefusedConnections) {
  ControlRig rig;
  // COM12 and COM5 are well-formed names, but such ports are refused just as LPT1 is.
  AddConnection(*rig.profile, 0, "Twelve", "COM12", "9600", "0");
  AddConnection(*rig.profile, 1, "Five", "COM5", "9600", "0");
  AddConnection(*rig.profile, 2, "NoPort", "LPT1", "9600", "0");
  AddConnection(*rig.profile, 3, "NoBaud", "COM1", nullptr, "0");
  AddConnection(*rig.profile, 4, "OddBaud", "COM1", "fast", "0");
  AddConnection(*rig.profile, 5, "NoParity", "COM1", "9600", nullptr);
  struct Case {
    const char* name;
    UINT code;
  } cases[] = {{"Twelve", 1000},  {"Five", 1000},     {"NoPort", 1000}, {"NoBaud", 1001},
               {"OddBaud", 1001}, {"NoParity", 1002}, {"Missing", 1009}, {"", 1009}};
  for (const Case& k : cases) EXPECT_EQ(ErrorOf([&] { rig.control->OpenByName(k.name); }), k.code) << k.name;
  EXPECT_FALSE(rig.control->IsOpen());
}

TEST(MachineTools, ThePortIsTheWholeNumber) {
  struct Case {
    const char* text;
    int port;
  } cases[] = {{"COM1", 1}, {"com4", 4}, {"COM12", 12}, {"COM", 0},       {"COM1x", 0},
               {"LPT1", 0}, {"C1", 0},   {"COM-1", 0},  {"COM99999999", 0}, {"", 0}};
  for (const Case& k : cases) EXPECT_EQ(PortNumberOf(k.text), k.port) << k.text;
}

TEST(MachineTools, TheChoiceListsTheLastRegisteredFirst) {
  ControlRig rig;
  AddConnection(*rig.profile, 0, "A", "COM1", "9600", "0");
  AddConnection(*rig.profile, 1, "B", "COM1", "9600", "0");
  AddConnection(*rig.profile, 2, "C", "COM1", "9600", "0");
  // Index 3 is left out on purpose. The listing stops at the first missing section, so this
  // connection does not appear.
  AddConnection(*rig.profile, 4, "After a gap", "COM1", "9600", "0");
  std::vector<CString> shown;
  SetConnectionChooser([&](const std::vector<CString>& names) {
    // The names are copied because the test compares them after the call; the handler's return
    // value becomes the choice.
    shown = names;
    return names.empty() ? CString() : names.front();
  });
  EXPECT_EQ(rig.control->SelectConnection(), "C");
  EXPECT_EQ(shown, (std::vector<CString>{"C", "B", "A"}));
  SetConnectionChooser(nullptr);
  // With no chooser set, nothing is selected and the result is an empty name.
  EXPECT_EQ(rig.control->SelectConnection(), "");
}

}  // namespace test_machinetool
