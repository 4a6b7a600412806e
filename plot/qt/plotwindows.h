// The plot library's desktop side in one call: the job's status window and the
// "Plotter Setup" sheet for every EPlotter, the serial control's Qt timer, the serial
// output, and the message boxes of the plot jobs and of the control through the
// message-box service. Loading this library installs them; calling it again changes
// nothing.
#pragma once

void InstallPlotWindows();
