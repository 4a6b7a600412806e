// The serial control's windows: the choice of a machine-tool connection, the property
// page and the about box. They are the desktop program's (links/qt installs them);
// without them the choice gives nothing, the page is not shown and the about box is a
// plain message.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"

class CNWCComXCtrl;

// Shows the names, the last registered first; the chosen name, "" for Cancel.
using ConnectionChooser = std::function<CString(const std::vector<CString>& names)>;
// Shows the control's property page; true when it was left with OK.
using PropertyPageHook = std::function<bool(CNWCComXCtrl& control)>;
using AboutBoxHook = std::function<void()>;

void SetConnectionChooser(ConnectionChooser chooser);
void SetComXPropertyPage(PropertyPageHook page);
void SetComXAboutBox(AboutBoxHook box);

ConnectionChooser ComXConnectionChooser();
PropertyPageHook ComXPropertyPage();
AboutBoxHook ComXAboutBox();

// The about box's version line: "Version 1.23".
CString ComXVersionLine();
