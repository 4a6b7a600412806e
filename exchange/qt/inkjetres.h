// The windows and pictures of the ink-jet road: dialogs 336 and 148, the line pictures
// and the lamps. Registered with the resource chain on first use.
#pragma once

void RegisterInkJetResources();
