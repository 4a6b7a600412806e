// The pieces built beside the program, joined to its hooks: the plot facade and its
// windows, the Import DXF dialog, the automatic nesting window, the marker workspace's
// dialogs, and the Dernwick plot dialog with the (simulated) ink-jet device. The program joins them once at start; its tests set the hooks
// they need themselves.
#pragma once

class EPlotter;

void JoinNeighbours();
// At exit, after the application object has stopped the plot jobs.
void LeaveNeighbours();

// The program's plot facade while it is joined (null before and after).
EPlotter* ThePlotter();
