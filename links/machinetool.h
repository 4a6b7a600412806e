// Serial connections to machine tools, registered one per profile section
// "MachineTool\0000", "MachineTool\0001", ... (numbered from 0000 without gaps), each with
// the keys "MachineID" (the connection's name), "AttachedTo" ("COMn"), "Baud" and
// "Parity". The user writes them (by hand or in the chooser); the look-up only reads.
#pragma once

#include <string>
#include <vector>

#include "links/comxwindows.h"
#include "platform/cstring.h"
#include "platform/types.h"

constexpr const char* kMachineToolSection = "MachineTool";

// The section of the connection named name (compared without regard to case), or "".
std::string FindMachineToolKey(const char* name);
// The names of the connections, the last registered first (as the choice list shows them).
std::vector<CString> MachineToolNames();
// The port number of "COMn" (the whole number), or 0 when the text names no port.
int PortNumberOf(const char* attachedTo);

// One registered connection as the user enters it.
struct MachineToolEntry {
  CString machineId;
  short port = 1;
  LONG baud = 9600;
  short parity = 0;
};

// The connection named name (without regard to case); false when there is none or its
// settings are not a port, a rate and a parity the control takes.
bool ReadMachineTool(const char* name, MachineToolEntry& entry);
// Registers a new connection after the last one, or (replace) writes the settings of the
// one of that name. False with the reason: an empty or too long name, a name already
// registered (when adding), settings the control would refuse.
bool WriteMachineTool(const MachineToolEntry& entry, bool replace, CString* why);
