/*
 * Ties a window object to its handle from construction to destruction, and passes each message it
 * receives to the handler that answers it.
 */
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() : hwnd_(platform::RegisterWindow(this)) {}

CWnd::~CWnd() {
  // Cleared directly, without CaptureChanged: the derived part of the object is already gone, so
  // its override could not run.
  if (capture_ == this) capture_ = nullptr;
  platform::UnregisterWindow(hwnd_);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(hwnd_, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(hwnd_, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms) {
  platform::StartTimer(hwnd_, id, ms);
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return platform::StopTimer(hwnd_, id) ? TRUE : FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Asked first, so a map entry can take over even a command, a timer or a close; the switch sees
  // what no entry handled.
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A menu or an accelerator (no control in lParam) gives a command, whatever the
  // high word says; a control, its notification.
  const int code = lParam ? static_cast<short>(HIWORD(wParam)) : CN_COMMAND;
  return OnCmdMsg(LOWORD(wParam), code, nullptr, nullptr);
}

void CWnd::OnClose() { DestroyWindow(); }
