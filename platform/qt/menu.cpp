/*
 * Keeps menus as trees of items in memory and draws them with Qt on demand. A menu's handle is the
 * address of its object, checked against a set of live menus before use, so code holding a handle
 * can find out that its menu is gone. Loading, copying and editing change only the item lists; Qt
 * pop-ups and menu bars are filled from them, and a pop-up below the top level is filled again
 * whenever it opens, after a callback has had its chance to update the items. A chosen command
 * travels back to a window as WM_COMMAND. Command updating writes through the same item lists, so
 * it must run before the fill to be seen.
 */
#include "platform/qt/menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <set>

#include "platform/qt/qtconv.h"
#include "platform/qt/widgetwnd.h"
#include "platform/strings.h"

namespace {

// The set is a local static first reached from the CMenu constructor. It is therefore complete
// before any menu is, and outlives menus with static storage, whose destructors still erase
// themselves from it.
std::set<const CMenu*>& LiveMenus() {
  static std::set<const CMenu*> live;
  return live;
}

CMenu::TrackHook& Hook() {
  static CMenu::TrackHook hook;
  return hook;
}

constexpr UINT kNotFound = static_cast<UINT>(-1);

// The pop-up whose items are being updated before it shows.
QPointer<QMenu>& OpeningMenu() {
  static QPointer<QMenu> menu;
  return menu;
}

// A pop-up's items are made again from its menu each time it opens, after onOpen.
void FillWhenOpened(QMenu* sub, HMENU handle, CWnd* target, const std::function<void(CMenu*, int)>& onOpen,
                    int index) {
  // The handle is captured rather than the menu's pointer, because the menu can be edited or
  // destroyed between this connection and the opening. The pop-up is the connection's context, so
  // the connection ends with it.
  QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, handle, target, onOpen, index] {
    CMenu* m = CMenu::FromHandle(handle);
    if (!m) return;
    // The earlier value is put back after the callback, so a pop-up opening inside another's
    // callback doesn't lose the outer one's mark. FillMenuBar reads the mark to leave the opening
    // pop-up alone.
    QPointer<QMenu> before = OpeningMenu();
    OpeningMenu() = sub;
    if (onOpen) onOpen(m, index);
    OpeningMenu() = before;
    // Looked up a second time because the callback may have replaced or removed this very menu;
    // the pointer from before the call can't be relied on.
    if ((m = CMenu::FromHandle(handle))) m->FillQMenu(sub, target, onOpen);
  });
}

// What the bar was last filled from.
const char* const kBarLayout = "qmBarLayout";
const char* const kBarTarget = "qmBarTarget";

}  // namespace

CMenu::CMenu() { LiveMenus().insert(this); }

CMenu::~CMenu() { LiveMenus().erase(this); }

// The pointer is only compared until it is found in the set, so a null or stale handle gives null
// without being dereferenced.
CMenu* CMenu::FromHandle(HMENU menu) {
  auto* m = reinterpret_cast<CMenu*>(menu);
  return LiveMenus().count(m) ? m : nullptr;
}

// The resource is looked up before the items are cleared, so an unknown id leaves the menu as it
// was.
BOOL CMenu::LoadMenu(UINT id) {
  const MenuRes* res = FindMenuRes(id);
  if (!res) return FALSE;
  items_.clear();
  AddFromRes(res->items);
  return TRUE;
}

void CMenu::AddFromRes(const std::vector<MenuItemRes>& items) {
  for (const MenuItemRes& r : items) {
    Item it;
    it.text = r.text.c_str();
    it.id = r.id;
    it.flags = r.flags & ~MF_POPUP;
    if (r.IsPopup()) {
      it.flags |= MF_POPUP;
      it.popup = std::make_unique<CMenu>();
      it.popup->AddFromRes(r.items);
    }
    items_.push_back(std::move(it));
  }
}

// A deep copy: each pop-up becomes a new object with a handle of its own. Copying a menu onto
// itself must return early, since clearing the items would empty the source too.
void CMenu::CopyFrom(const CMenu& other) {
  if (&other == this) return;
  items_.clear();
  for (const Item& o : other.items_) {
    Item it;
    it.text = o.text;
    it.id = o.id;
    it.flags = o.flags;
    if (o.popup) {
      it.popup = std::make_unique<CMenu>();
      it.popup->CopyFrom(*o.popup);
    }
    items_.push_back(std::move(it));
  }
}

BOOL CMenu::CreateMenu() {
  items_.clear();
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

// Only the items go, along with the pop-ups they own, whose handles stop resolving. This object
// stays registered and can be filled again.
BOOL CMenu::DestroyMenu() {
  items_.clear();
  return TRUE;
}

int CMenu::GetMenuItemCount() const { return static_cast<int>(items_.size()); }

// Pop-ups and bad positions give the not-found value and separators give 0; UpdateMenuItems skips
// both.
UINT CMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= GetMenuItemCount()) return kNotFound;
  const Item& it = items_[static_cast<std::size_t>(pos)];
  if (it.popup) return kNotFound;
  if (it.flags & MF_SEPARATOR) return 0;
  return it.id;
}

CMenu* CMenu::GetSubMenu(int pos) const {
  if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
  return items_[static_cast<std::size_t>(pos)].popup.get();
}

// By position only this menu is looked at. By command the search goes depth first through the
// pop-ups and the first match wins. The index belongs to the returned menu, which may be a nested
// one, so callers must use the two together.
CMenu* CMenu::Locate(UINT item, UINT flags, int& index) {
  if (flags & MF_BYPOSITION) {
    if (item >= items_.size()) return nullptr;
    index = static_cast<int>(item);
    return this;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == item) {
      index = static_cast<int>(i);
      return this;
    }
    if (it.popup)
      if (CMenu* m = it.popup->Locate(item, flags, index)) return m;
  }
  return nullptr;
}

const CMenu* CMenu::Locate(UINT item, UINT flags, int& index) const {
  return const_cast<CMenu*>(this)->Locate(item, flags, index);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  int i = 0;
  const CMenu* m = Locate(item, flags, i);
  text = m ? m->items_[static_cast<std::size_t>(i)].text : CString();
  return text.GetLength();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  int i = 0;
  const CMenu* m = Locate(item, flags, i);
  if (!m) return kNotFound;
  const Item& it = m->items_[static_cast<std::size_t>(i)];
  return it.flags | (it.popup ? MF_POPUP : 0);
}

// The pop-up given by handle is copied, so the caller keeps its own menu and later changes to it
// don't reach this item. A dead handle, or this menu itself, is refused.
bool CMenu::MakeItem(Item& it, UINT flags, UINT_PTR idOrPopup, const char* text) {
  it.text = text ? text : "";
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_RADIOCHECK);
  it.popup.reset();
  it.id = 0;
  if (flags & MF_POPUP) {
    CMenu* source = FromHandle(reinterpret_cast<HMENU>(idOrPopup));
    if (!source || source == this) return false;
    it.popup = std::make_unique<CMenu>();
    it.popup->CopyFrom(*source);
    it.flags |= MF_POPUP;
  } else if (!(flags & MF_SEPARATOR)) {
    it.id = static_cast<UINT>(idOrPopup);
  }
  return true;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
  Item it;
  if (!MakeItem(it, flags, idOrPopup, text)) return FALSE;
  items_.push_back(std::move(it));
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup, const char* text) {
  Item it;
  if (!MakeItem(it, flags, idOrPopup, text)) return FALSE;
  // A position at or past the end appends: with three items, position 3 or 7 adds a fourth. A
  // command id that isn't found fails instead.
  if ((flags & MF_BYPOSITION) && (item == kNotFound || item >= items_.size())) {
    items_.push_back(std::move(it));
    return TRUE;
  }
  int i = 0;
  CMenu* m = Locate(item, flags, i);
  if (!m) return FALSE;
  // The new item goes before the one found, in the menu that holds it. Pop-ups are held by
  // pointer, so shifting the items leaves their handles valid.
  m->items_.insert(m->items_.begin() + i, std::move(it));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup, const char* text) {
  int i = 0;
  CMenu* m = Locate(item, flags, i);
  if (!m) return FALSE;
  // The replacement is built in full first, so a failure leaves the old item untouched, and a
  // pop-up being replaced is still alive if it is also the source of the copy.
  Item it;
  if (!MakeItem(it, flags, idOrPopup, text)) return FALSE;
  m->items_[static_cast<std::size_t>(i)] = std::move(it);
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
  int i = 0;
  CMenu* m = Locate(item, flags, i);
  if (!m) return FALSE;
  m->items_.erase(m->items_.begin() + i);
  return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  int i = 0;
  CMenu* m = Locate(item, check & MF_BYPOSITION, i);
  if (!m) return kNotFound;
  Item& it = m->items_[static_cast<std::size_t>(i)];
  const UINT before = it.flags & MF_CHECKED;
  // The radio mark is cleared in either case, so a plain check set after a radio check turns the
  // item back into an ordinary checked one.
  it.flags = (it.flags & ~(MF_CHECKED | MF_RADIOCHECK)) | (check & MF_CHECKED);
  return before;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  int i = 0;
  CMenu* m = Locate(item, enable & MF_BYPOSITION, i);
  if (!m) return kNotFound;
  Item& it = m->items_[static_cast<std::size_t>(i)];
  const UINT before = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

// For first 10, last 12 and item 11, items 10 and 12 lose their marks and 11 gets the radio mark.
// Ids with no item are skipped. If the item is outside the range, the whole range is cleared and
// the result is FALSE.
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
  bool found = false;
  for (UINT id = first; id <= last; ++id) {
    int i = 0;
    CMenu* m = Locate(id, flags, i);
    if (!m) continue;
    Item& it = m->items_[static_cast<std::size_t>(i)];
    it.flags &= ~(MF_CHECKED | MF_RADIOCHECK);
    if (id == item) {
      it.flags |= MF_CHECKED | MF_RADIOCHECK;
      found = true;
    }
  }
  return found ? TRUE : FALSE;
}

// The hook before is returned so that the caller can put it back.
CMenu::TrackHook CMenu::SetTrackHook(TrackHook hook) {
  TrackHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const tagRECT*) {
  // The owner's handlers set the items first.
  if (wnd) wnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSafeHmenu()), 0);
  UINT chosen = 0;
  // A hook takes the place of the display and supplies the chosen command; the messages around it
  // are sent just the same.
  if (Hook()) {
    chosen = Hook()(*this, CPoint(x, y));
  } else {
    // Filled without a target, so its own items send nothing when triggered; the choice is read
    // from the action that exec returns, while the menu still exists.
    QMenu menu(CWidgetWnd::WidgetOf(wnd));
    FillQMenu(&menu, nullptr, [wnd](CMenu* popup, int index) {
      if (wnd) wnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                                MakeLParam(static_cast<WORD>(index), 0));
    });
    if (QAction* a = menu.exec(QPoint(x, y))) chosen = a->data().toUInt();
  }
  // With TPM_RETURNCMD the result is the command, 0 for none, and no WM_COMMAND is sent. Otherwise
  // the result is TRUE even when nothing was chosen.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && wnd && !(flags & TPM_NONOTIFY)) wnd->SendMessage(WM_COMMAND, chosen, 0);
  return TRUE;
}

void CMenu::FillQMenu(QMenu* menu, CWnd* target, const std::function<void(CMenu*, int)>& onOpen) const {
  // Clearing a QMenu doesn't delete its submenus, so they are released here, and later rather than
  // at once because one may still be handling an event.
  for (QAction* a : menu->actions())
    if (QMenu* m = a->menu()) m->deleteLater();
  menu->clear();
  QActionGroup* radios = nullptr;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (it.flags & MF_SEPARATOR) {
      menu->addSeparator();
      continue;
    }
    const QString text = FromCp1252(it.text);
    if (it.popup) {
      QMenu* sub = menu->addMenu(text);
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      FillWhenOpened(sub, it.popup->GetSafeHmenu(), target, onOpen, static_cast<int>(i));
      continue;
    }
    QAction* a = menu->addAction(text);
    a->setData(it.id);
    // The command's prompt before its new line is the status bar's help.
    const CString prompt = LoadStringRes(it.id);
    const int nl = prompt.Find('\n');
    a->setStatusTip(FromCp1252(nl >= 0 ? prompt.Left(nl) : prompt));
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
      if (it.flags & MF_RADIOCHECK) {
        if (!radios) radios = new QActionGroup(menu);
        a->setActionGroup(radios);
      }
    }
    if (target) {
      const HWND h = target->GetSafeHwnd();
      const UINT id = it.id;
      // The window handle and id are captured by value, as the item may have been edited or
      // removed by the time the action fires.
      QObject::connect(a, &QAction::triggered, a, [h, id] { ::SendMessage(h, WM_COMMAND, id, 0); });
    }
  }
}

void CMenu::FillMenuBar(QMenuBar* bar, CWnd* target, const std::function<void(CMenu*, int)>& onOpen) const {
  // While the bar's own items stay as they are its pop-ups stay too: an update handler
  // that rebuilds a pop-up as it opens redraws the bar, and clearing it then closed the
  // menu the user was opening. The closed pop-ups take their items again.
  QString layout;
  // The pop-up's address is part of the layout, its contents are not: editing inside a pop-up
  // keeps the bar, while replacing the pop-up rebuilds it.
  for (const Item& it : items_)
    layout += QString("%1\t%2\t%3\t%4\n")
                  .arg(FromCp1252(it.text))
                  .arg(it.id)
                  .arg(it.flags)
                  .arg(reinterpret_cast<quintptr>(it.popup ? it.popup->GetSafeHmenu() : nullptr));
  if (bar->property(kBarLayout).toString() == layout && bar->property(kBarTarget).value<void*>() == target) {
    // Each pop-up of the bar has its menu by handle.
    for (QAction* a : bar->actions()) {
      QMenu* sub = a->menu();
      if (!sub || sub->isVisible() || sub == OpeningMenu()) continue;
      for (const Item& it : items_)
        if (it.popup && FromCp1252(it.text) == a->text()) {
          // The opening connection made when the bar was built still holds, because an equal
          // layout means the same pop-up handle.
          it.popup->FillQMenu(sub, target, onOpen);
          break;
        }
    }
    return;
  }
  bar->setProperty(kBarLayout, layout);
  bar->setProperty(kBarTarget, QVariant::fromValue<void*>(target));
  // The pop-ups of the bar before go with it (later: one of them may be opening now).
  for (QAction* a : bar->actions())
    if (QMenu* m = a->menu()) m->deleteLater();
  bar->clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    const QString text = FromCp1252(it.text);
    if (!it.popup) {
      // A command on the bar itself.
      if (it.flags & MF_SEPARATOR) continue;
      QAction* a = bar->addAction(text);
      a->setData(it.id);
      const HWND h = target ? target->GetSafeHwnd() : nullptr;
      const UINT id = it.id;
      QObject::connect(a, &QAction::triggered, a, [h, id] { ::SendMessage(h, WM_COMMAND, id, 0); });
      continue;
    }
    QMenu* sub = bar->addMenu(text);
    FillWhenOpened(sub, it.popup->GetSafeHmenu(), target, onOpen, static_cast<int>(i));
    // Filled once now too, so the menu's commands are there before it first opens.
    it.popup->FillQMenu(sub, target, onOpen);
  }
}

CMenuCmdUI::CMenuCmdUI(CMenu* menu, int index) : CCmdUI(menu->GetMenuItemID(index)), menu_(menu), index_(index) {}

// Works by position, so the index must still name the same item when a handler calls it.
void CMenuCmdUI::OnEnable(BOOL on) {
  menu_->EnableMenuItem(static_cast<UINT>(index_), MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

void CMenuCmdUI::OnSetCheck(int check) {
  menu_->CheckMenuItem(static_cast<UINT>(index_), MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::OnSetRadio(BOOL on) {
  // A range of one item, found by command. Turning it off passes 0, which matches no updated item
  // because UpdateMenuItems skips id 0, so the mark is only cleared.
  const UINT id = m_nID;
  menu_->CheckMenuRadioItem(id, id, on ? id : 0, MF_BYCOMMAND);
}

void CMenuCmdUI::OnSetText(const char* text) {
  // ModifyMenu replaces the whole item, so the grayed and check marks are read first and handed
  // back with the new text.
  const UINT state = menu_->GetMenuState(static_cast<UINT>(index_), MF_BYPOSITION);
  menu_->ModifyMenu(static_cast<UINT>(index_), MF_BYPOSITION | (state & (MF_GRAYED | MF_CHECKED | MF_RADIOCHECK)),
                    m_nID, text);
}

void UpdateMenuItems(CMenu* menu, CCmdTarget* target) {
  if (!menu || !target) return;
  // The count is read again on each pass, since a handler may add or remove items. Nested pop-ups
  // are not entered.
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    const UINT id = menu->GetMenuItemID(i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    CMenuCmdUI ui(menu, i);
    ui.DoUpdate(target, TRUE);
  }
}
