/*
 * Gives the editor's bars their own mouse presses on top of the base bar's. Commands go to the
 * bar's owner window or, without one, to its parent.
 */
#include "editor/editortoolbar.h"

#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CEditorToolBar, CToolBarEx)

namespace {

CWnd* OwnerOf(CToolBar& bar) {
  CWnd* owner = bar.GetOwner();
  return owner ? owner : bar.GetParent();
}

}  // namespace

void CEditorToolBar::OnLButtonDown(UINT flags, CPoint point) {
  const int index = HitTest(point);
  if (index >= 0 && GetItemID(index) == ID_SET_ORIGIN)
    if (CWnd* owner = OwnerOf(*this)) owner->PostMessage(WM_COMMAND, ID_SET_ORIGIN, 0);
  CToolBarEx::OnLButtonDown(flags, point);
}

void CEditorToolBar::OnRButtonDown(UINT, CPoint point) {
  const int index = HitTest(point);
  UINT id = index >= 0 ? GetItemID(index) : 0;
  if (index < 0 || id == 0) {
    Customize();
    return;
  }
  if (GetButtonStyle(index) & TBBS_DISABLED) return;
  CWinApp* app = AfxGetApp();
  // The button's id travels by address as the command's extra data; an unhandled or refused
  // command leaves the current tool alone.
  if (!app || !app->OnCmdMsg(ID_PALETTE_PREFS, CN_COMMAND, &id, nullptr)) return;
  // The preset was accepted: the button's tool becomes current.
  if (CWnd* owner = OwnerOf(*this)) owner->SendMessage(WM_COMMAND, id, 0);
}
