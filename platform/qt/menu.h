// Menus as the class library keeps them: a CMenu holds its items (commands with ids,
// separators, pop-ups it owns) and is changed with the usual calls; the Qt menus a
// frame shows are built from it each time they open, after the frame's update-UI
// handlers have set each item's state. A menu resource (platform/uires.h) loads into
// one by id.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/cmdtarget.h"
#include "platform/cstring.h"
#include "platform/uires.h"
#include "platform/wnd.h"

class QMenu;
class QMenuBar;
class QWidget;

constexpr UINT MF_RADIOCHECK = 0x0200;  // with MF_CHECKED: a radio mark

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu : public CObject {
 public:
  CMenu();
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // The menu resource of that id along the chain; false when none has it.
  BOOL LoadMenu(UINT id);
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // Empties the menu.
  BOOL DestroyMenu();
  // The menu's handle; a menu object lives as long as its owner keeps it.
  HMENU GetSafeHmenu() const { return reinterpret_cast<HMENU>(const_cast<CMenu*>(this)); }
  // The menu of a handle while it exists, else null.
  static CMenu* FromHandle(HMENU menu);
  // Handles stay with their objects here: both do nothing but answer the handle.
  HMENU Detach() { return GetSafeHmenu(); }

  int GetMenuItemCount() const;
  // The command id at a position; 0 for a separator, (UINT)-1 for a pop-up or none.
  UINT GetMenuItemID(int pos) const;
  CMenu* GetSubMenu(int pos) const;
  // By position (MF_BYPOSITION) or by command (searched in the pop-ups too).
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP bits; (UINT)-1 when not found.
  UINT GetMenuState(UINT item, UINT flags) const;

  // MF_POPUP: idOrPopup is the HMENU of a menu whose items are copied in.
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  // pos (UINT)-1 with MF_BYPOSITION appends.
  BOOL InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL RemoveMenu(UINT item, UINT flags);
  BOOL DeleteMenu(UINT item, UINT flags) { return RemoveMenu(item, flags); }
  // The state before, or (UINT)-1 when not found.
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);

  // Shows the menu at a screen point for wnd, whose update-UI handlers set the items
  // first (WM_INITMENUPOPUP); the command chosen goes to wnd as WM_COMMAND, or with
  // TPM_RETURNCMD is the answer (0 for none).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const tagRECT* rect = nullptr);
  // Tests answer pop-up menus instead of a person: the hook gets the menu and the
  // point and answers the command chosen (0 for none). Null puts the real menu back.
  using TrackHook = std::function<UINT(CMenu& menu, CPoint screenPoint)>;
  static TrackHook SetTrackHook(TrackHook hook);

  // Qt side: fills a Qt menu from this one; its commands go to target as WM_COMMAND.
  // Pop-ups inside are filled when they open, after onOpen(popup, index).
  void FillQMenu(QMenu* menu, CWnd* target, const std::function<void(CMenu*, int)>& onOpen) const;
  void FillMenuBar(QMenuBar* bar, CWnd* target, const std::function<void(CMenu*, int)>& onOpen) const;

  struct Item {
    CString text;
    UINT id = 0;
    UINT flags = 0;
    std::unique_ptr<CMenu> popup;
  };
  const std::vector<Item>& Items() const { return items_; }
  void CopyFrom(const CMenu& other);

 private:
  // The menu holding the item and its index there; null when not found.
  CMenu* Locate(UINT item, UINT flags, int& index);
  const CMenu* Locate(UINT item, UINT flags, int& index) const;
  void AddFromRes(const std::vector<MenuItemRes>& items);
  bool MakeItem(Item& item, UINT flags, UINT_PTR idOrPopup, const char* text);

  std::vector<Item> items_;
};

// Update-UI on a menu item: the item's state in the menu changes.
class CMenuCmdUI : public CCmdUI {
 public:
  CMenuCmdUI(CMenu* menu, int index);

 protected:
  void OnEnable(BOOL on) override;
  void OnSetCheck(int check) override;
  void OnSetRadio(BOOL on) override;
  void OnSetText(const char* text) override;

 private:
  CMenu* menu_;
  int index_;
};

// Runs the update-UI of every command of the menu through target (the command route),
// disabling those that no handler takes.
void UpdateMenuItems(CMenu* menu, CCmdTarget* target);
