// Printing a view onto a printer through the same drawing interface as the screen:
// the view prepares, prints each page with OnPrint (OnDraw unless it says otherwise)
// and ends, on a QPrinter writing a PDF file.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CView;

namespace qt {

// False when the view declines (OnPreparePrinting) or the file cannot be written.
bool PrintViewToPdf(CView* view, const char* path);
// The print command: the print dialog (range and file), then the pages, and a failure
// shown.
void PrintView(CView* view);

}  // namespace qt
