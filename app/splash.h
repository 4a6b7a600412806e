// The splash window: the program's picture while start-up works. It closes once its
// minimum time has passed and the main window exists (checked every 100 ms after
// that), or at a key or button press when flag 1 asks for it. The toolkit paints on
// the user-interface thread only, so the splash lives there on timers and start-up
// never waits for it.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class QTimer;
class QWidget;

class CSplash {
 public:
  enum Flags : unsigned { CloseOnInput = 1, IgnoreCommandLine = 2, CloseAtFirstTick = 4 };

  // The splash for the program's command line; null when "nologo" or an automated
  // start says none. creator (may be null) is cleared when the splash goes.
  static CSplash* Start(UINT bitmapId, int minimumMs, unsigned flags, const std::vector<CString>& args,
                        CSplash** creator);
  // Closes at once (the program is going).
  void Abandon();

  QWidget* GetWindow() const { return window_; }
  // The program's picture: 349 by 237 pixels.
  static constexpr int kWidth = 349;
  static constexpr int kHeight = 237;

 private:
  CSplash(int minimumMs, unsigned flags, CSplash** creator);
  ~CSplash();
  void OnTimer();
  void Close();

  QWidget* window_ = nullptr;
  QTimer* timer_ = nullptr;
  unsigned flags_;
  CSplash** creator_;
  friend class SplashInput;
};
