// The user-interface resources of a deliverable as data: menus, accelerator tables,
// pictures (bitmaps, cursors, icons drawn as rows of characters) and dialog templates
// (a caption and a table of controls). Each deliverable registers its own as a module;
// a lookup by id walks the chain, the program first, then the libraries in the order
// they loaded, as the string tables do.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/types.h"

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// One menu item: a command (id), a separator (MF_SEPARATOR) or a pop-up (items). The
// text may carry "&" before the mnemonic and "\t" before the shortcut shown.
struct MenuItemRes {
  std::string text;
  UINT id = 0;
  UINT flags = 0;
  std::vector<MenuItemRes> items;
  bool IsPopup() const { return (flags & MF_POPUP) || !items.empty(); }
  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
};

// A menu bar (or a menu of pop-ups for TrackPopupMenu).
struct MenuRes {
  std::vector<MenuItemRes> items;
};

// The rows of a menu table: MenuRes{{MenuPopup("&File", {MenuCommand("&Open", 57601),
// MenuSeparator()})}}.
inline MenuItemRes MenuCommand(std::string text, UINT id, UINT flags = 0) {
  return MenuItemRes{std::move(text), id, flags, {}};
}
inline MenuItemRes MenuSeparator() { return MenuItemRes{"", 0, MF_SEPARATOR, {}}; }
inline MenuItemRes MenuPopup(std::string text, std::vector<MenuItemRes> items) {
  return MenuItemRes{std::move(text), 0, MF_POPUP, std::move(items)};
}

// Accelerator flags; key is a virtual key (platform/vkeys.h) or a letter.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct AccelRes {
  AccelRes(int f, int k, UINT c) : flags(static_cast<BYTE>(f)), key(static_cast<WORD>(k)), cmd(static_cast<WORD>(c)) {}
  BYTE flags;
  WORD key;
  WORD cmd;
};

// A picture drawn in characters, one per pixel, from a fixed palette:
//   ' ' or '.' transparent   k black   w white   G grey   L light grey   D dark grey
//   r red   g green   b blue   y yellow   c cyan   m magenta   o orange   n navy
//   s the screen inverted (cursors)
// A tool-bar bitmap holds its buttons side by side, each as wide as the bar's image.
enum class PictureKind { bitmap, cursor, icon };

struct PictureRes {
  PictureRes() = default;
  PictureRes(std::vector<std::string> r, int x = 0, int y = 0) : rows(std::move(r)), hotX(x), hotY(y) {}
  std::vector<std::string> rows;
  int hotX = 0;  // cursors: the point that clicks
  int hotY = 0;
  int Width() const;
  int Height() const { return static_cast<int>(rows.size()); }
};

// The colour of a palette character; false for transparent (and for characters
// outside the palette).
bool PicturePaletteColor(char c, COLORREF& color);

// A button's face drawn from shapes on the grid of the bar's images (16 by 15), so
// that it is as sharp at twice the size on a high-density screen. Coordinates are in
// pixels of the grid: a line of width 1 along y = 3.5 covers row 3 exactly. Colours are
// palette characters, 0 for none.
struct FaceShape {
  enum Kind { line, polygon, rect, ellipse, arc, label };
  Kind kind = line;
  // line, polygon: x, y pairs; rect: x, y, width, height; ellipse: centre x, y and
  // radii; arc: centre x, y, radius, start and sweep in degrees (counter-clockwise);
  // label: the top-left corner of its first character.
  std::vector<float> values;
  char pen = 'k';
  char fill = 0;
  float width = 1.0f;
  // label: characters of the 3 by 5 pixel face font (digits, + - and capitals).
  std::string text;
};
using ButtonFace = std::vector<FaceShape>;

// A tool-bar resource: the commands of its buttons in order (0 a separator) and the
// size of each button's picture in the bitmap resource of the same id, or faces drawn
// from shapes, one per button in order (separators have none).
struct ToolBarRes {
  int imageWidth = 16;
  int imageHeight = 15;
  std::vector<UINT> buttons;
  std::vector<ButtonFace> faces;
};

// Dialog templates. The dialog lays its controls out itself, in table order: each
// control on a row of its own unless DLG_SAMEROW puts it beside the one before; OK,
// Cancel, Apply and Help (ids 1, 2, 12321, 9) gather in a button row at the bottom.
enum class DlgKind {
  Static,     // a label; id 0xFFFF (IDC_STATIC) when nobody needs it
  Edit,       // single line unless DLG_MULTILINE
  Button,     // push button
  DefButton,  // the default push button (Enter)
  Check,      // check box
  Radio,      // radio button; consecutive ones form a group, DLG_GROUP starts a new one
  Combo,      // drop-down list (DLG_EDITABLE: with an edit field)
  List,       // list box
  Group,      // a frame with a caption around the controls up to the next EndGroup
  EndGroup,
  Custom,     // an empty area that a window of the dialog's own takes over by id
};

constexpr UINT DLG_SAMEROW = 0x0001;
constexpr UINT DLG_GROUP = 0x0002;
constexpr UINT DLG_READONLY = 0x0004;
constexpr UINT DLG_MULTILINE = 0x0008;
constexpr UINT DLG_PASSWORD = 0x0010;
constexpr UINT DLG_EDITABLE = 0x0020;
constexpr UINT DLG_RIGHT = 0x0040;    // text right-aligned
constexpr UINT DLG_DISABLED = 0x0080;
constexpr UINT DLG_HIDDEN = 0x0100;

constexpr int IDC_STATIC = 0xFFFF;

struct DlgControlRes {
  DlgKind kind = DlgKind::Static;
  int id = IDC_STATIC;
  std::string text;
  UINT style = 0;
  // The range the data exchange checks a number against; none when lo >= hi.
  double lo = 0;
  double hi = 0;
  int width = 0;  // a minimum width in pixels, 0 for the natural one
  std::vector<std::string> items;  // the entries of a combo or list
  bool HasRange() const { return lo < hi; }

  // Modifiers for the table's rows: DlgEdit(941).SameRow().Range(0, 9999).
  DlgControlRes& SameRow() { style |= DLG_SAMEROW; return *this; }
  DlgControlRes& Group() { style |= DLG_GROUP; return *this; }
  DlgControlRes& Style(UINT s) { style |= s; return *this; }
  DlgControlRes& Range(double low, double high) { lo = low; hi = high; return *this; }
  DlgControlRes& Width(int w) { width = w; return *this; }
  DlgControlRes& Items(std::vector<std::string> list) { items = std::move(list); return *this; }
};

// The rows of a dialog table, one function per kind.
inline DlgControlRes DlgControl(DlgKind kind, int id, std::string text) {
  DlgControlRes c;
  c.kind = kind;
  c.id = id;
  c.text = std::move(text);
  return c;
}
inline DlgControlRes DlgStatic(std::string text, int id = IDC_STATIC) { return DlgControl(DlgKind::Static, id, std::move(text)); }
inline DlgControlRes DlgEdit(int id, std::string text = "") { return DlgControl(DlgKind::Edit, id, std::move(text)); }
inline DlgControlRes DlgButton(int id, std::string text) { return DlgControl(DlgKind::Button, id, std::move(text)); }
inline DlgControlRes DlgDefButton(int id, std::string text) { return DlgControl(DlgKind::DefButton, id, std::move(text)); }
inline DlgControlRes DlgCheck(int id, std::string text) { return DlgControl(DlgKind::Check, id, std::move(text)); }
inline DlgControlRes DlgRadio(int id, std::string text) { return DlgControl(DlgKind::Radio, id, std::move(text)); }
inline DlgControlRes DlgCombo(int id, std::vector<std::string> items = {}) {
  return DlgControl(DlgKind::Combo, id, "").Items(std::move(items));
}
inline DlgControlRes DlgList(int id, std::vector<std::string> items = {}) {
  return DlgControl(DlgKind::List, id, "").Items(std::move(items));
}
inline DlgControlRes DlgGroupBox(std::string text, int id = IDC_STATIC) { return DlgControl(DlgKind::Group, id, std::move(text)); }
inline DlgControlRes DlgEndGroup() { return DlgControl(DlgKind::EndGroup, IDC_STATIC, ""); }
inline DlgControlRes DlgCustom(int id, int width) { return DlgControl(DlgKind::Custom, id, "").Width(width); }
// OK (the default button) and Cancel.
inline DlgControlRes DlgOK(std::string text = "OK") { return DlgDefButton(1, std::move(text)); }
inline DlgControlRes DlgCancel(std::string text = "Cancel") { return DlgButton(2, std::move(text)); }

struct DialogRes {
  std::string caption;
  std::vector<DlgControlRes> controls;
  const DlgControlRes* Find(int id) const;
};

// Registers one deliverable's resources for the lifetime of the object.
class CUiResourceModule {
 public:
  explicit CUiResourceModule(const char* name, bool isProgram = false);
  ~CUiResourceModule();
  CUiResourceModule(const CUiResourceModule&) = delete;
  CUiResourceModule& operator=(const CUiResourceModule&) = delete;

  CUiResourceModule& AddMenu(UINT id, MenuRes menu);
  CUiResourceModule& AddAccelerators(UINT id, std::vector<AccelRes> table);
  CUiResourceModule& AddPicture(PictureKind kind, UINT id, PictureRes picture);
  CUiResourceModule& AddDialog(UINT id, DialogRes dialog);
  CUiResourceModule& AddToolBar(UINT id, ToolBarRes bar);

  struct Data;

 private:
  std::shared_ptr<Data> data_;
};

// The first module along the chain that has the id; null when none has. The result
// stays valid while that module stays registered.
const MenuRes* FindMenuRes(UINT id);
const std::vector<AccelRes>* FindAcceleratorRes(UINT id);
const PictureRes* FindPictureRes(PictureKind kind, UINT id);
const DialogRes* FindDialogRes(UINT id);
const ToolBarRes* FindToolBarRes(UINT id);
