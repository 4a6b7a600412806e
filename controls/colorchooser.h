// The system colour dialog as a service: the dialogs ask it for a colour, and tests
// answer in its place with a script (as with the message boxes).
#pragma once

#include <deque>
#include <functional>

#include "platform/dc.h"
#include "platform/types.h"

class CWnd;

// Shows the colour dialog on color; true with the chosen colour on OK.
bool ChooseColorDlg(CWnd* parent, COLORREF& color);

namespace qt {

// For tests: while alive, each colour dialog takes the next scripted answer (a colour,
// or a cancel); one without an answer is cancelled and counted.
class ScriptedColors {
 public:
  ScriptedColors();
  ~ScriptedColors();
  ScriptedColors(const ScriptedColors&) = delete;
  ScriptedColors& operator=(const ScriptedColors&) = delete;
  ScriptedColors& Choose(COLORREF color);
  ScriptedColors& Cancel();
  int unexpected = 0;
  int shown = 0;
  COLORREF lastStart = 0;  // the colour the last dialog opened with

  static ScriptedColors* Current();
  bool Next(bool& ok, COLORREF& color);

 private:
  std::deque<std::pair<bool, COLORREF>> answers_;
  ScriptedColors* previous_;
};

}  // namespace qt
