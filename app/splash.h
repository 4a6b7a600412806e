// The splash window: the program's picture while start-up works. It closes once its
// minimum time has passed and the main window exists (checked every 100 ms after
// that), or at a key or button press when flag 1 asks for it. The toolkit paints on
// the user-interface thread only, so the splash lives there on timers and start-up
// never waits for it.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/qt/widgetwnd.h"
#include "platform/types.h"

class CSplash;

// The window of the picture, centred on the screen, without frame or title.
class CSplashWnd : public CWidgetWnd {
 public:
  explicit CSplashWnd(CSplash* owner);
  ~CSplashWnd() override;

  // Makes the picture and shows the window; false when there is no picture to show.
  BOOL Create(UINT bitmapId, int minimumMs, unsigned flags);

  // The program's picture: 349 by 237 pixels.
  static constexpr int kWidth = 349;
  static constexpr int kHeight = 237;

 protected:
  void OnTimer(UINT_PTR id) override;
  // Brings the main window forward and ends the splash with its window.
  void PostNcDestroy() override;

 private:
  friend class CSplash;
  friend class SplashInput;
  // Not from inside a handler of the window's own: the window goes with it.
  void CloseLater();

  CSplash* m_pOwner;
  int m_nMinimumMs = 3000;
  unsigned m_nFlags = 0;
};

class CSplash {
 public:
  enum Flags : unsigned { CloseOnInput = 1, IgnoreCommandLine = 2, CloseAtFirstTick = 4 };

  // The splash for the program's command line; null when "nologo" or an automated
  // start says none, or when no window could be made. creator (may be null) is cleared
  // when the splash goes.
  static CSplash* Start(UINT bitmapId, int minimumMs, unsigned flags, const std::vector<CString>& args,
                        CSplash** creator);
  // Closes at once (the program is going).
  void Abandon();

  CSplashWnd* GetMainWnd() const { return m_pMainWnd; }
  QWidget* GetWindow() const { return m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr; }

 private:
  friend class CSplashWnd;
  CSplash(UINT bitmapId, int minimumMs, unsigned flags, CSplash** creator);
  ~CSplash();

  UINT m_nBitmapId;
  int m_nMinimumMs;
  unsigned m_nFlags;
  CSplash** m_ppCreator;
  CSplashWnd* m_pMainWnd = nullptr;
};
