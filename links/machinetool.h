// Serial connections to machine tools, registered one per profile section
// "MachineTool\0000", "MachineTool\0001", ... (numbered from 0000 without gaps), each with
// the keys "MachineID" (the connection's name), "AttachedTo" ("COMn"), "Baud" and
// "Parity". The machine installation writes them; the control only reads them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"

constexpr const char* kMachineToolSection = "MachineTool";

// The section of the connection named name (compared without regard to case), or "".
std::string FindMachineToolKey(const char* name);
// The names of the connections, the last registered first (as the choice list shows them).
std::vector<CString> MachineToolNames();
// The port number of "COMn" (the whole number), or 0 when the text names no port.
int PortNumberOf(const char* attachedTo);

// How the control lets the user pick a connection: the desktop program shows the list
// and gives back the chosen name, "" for Cancel. Without one nothing is chosen.
using ConnectionChooser = std::function<CString(const std::vector<CString>& names)>;
void SetConnectionChooser(ConnectionChooser chooser);
