/*
 * Stores each module's resources in maps and answers lookups by walking one shared chain of
 * modules. A constructor puts its module's data on the chain, the Add methods fill it, and the
 * Find functions return the first match, so an earlier module hides a later one's resource of the
 * same id. One mutex guards the chain and the maps during these calls, but not the later use of a
 * returned pointer.
 */
#include "platform/uires.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>

struct CUiResourceModule::Data {
  std::string name;
  std::map<UINT, MenuRes> menus;
  std::map<UINT, std::vector<AccelRes>> accels;
  // Keyed by kind as well as id, so a bitmap and a cursor may share a number.
  std::map<std::pair<int, UINT>, PictureRes> pictures;
  std::map<UINT, DialogRes> dialogs;
  std::map<UINT, ToolBarRes> toolbars;
};

namespace {

struct Chain {
  std::mutex mutex;
  std::list<std::shared_ptr<CUiResourceModule::Data>> modules;  // program first
};

// Built on first use, so modules that are static objects in other files can register in whatever
// order they are initialised, and the chain outlives them at exit.
Chain& TheChain() {
  static Chain c;
  return c;
}

// The member pointer selects the map to search. The result points into a map node, which stays put
// when other ids are added; adding the same id again changes the contents behind the pointer.
template <class Map, class Key>
auto Lookup(Map CUiResourceModule::Data::*member, const Key& key)
    -> const typename Map::mapped_type* {
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  for (const auto& m : c.modules) {
    const Map& map = (*m).*member;
    auto it = map.find(key);
    if (it != map.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace

int PictureRes::Width() const {
  std::size_t w = 0;
  for (const std::string& r : rows) w = std::max(w, r.size());
  return static_cast<int>(w);
}

bool PicturePaletteColor(char c, COLORREF& color) {
  switch (c) {
    case 'k': color = RGB(0, 0, 0); return true;
    case 'w': color = RGB(255, 255, 255); return true;
    case 'G': color = RGB(128, 128, 128); return true;
    case 'L': color = RGB(192, 192, 192); return true;
    case 'D': color = RGB(64, 64, 64); return true;
    case 'r': color = RGB(204, 0, 0); return true;
    case 'g': color = RGB(0, 150, 0); return true;
    case 'b': color = RGB(0, 70, 220); return true;
    case 'y': color = RGB(255, 220, 0); return true;
    case 'c': color = RGB(0, 190, 210); return true;
    case 'm': color = RGB(200, 0, 200); return true;
    case 'o': color = RGB(255, 140, 0); return true;
    case 'n': color = RGB(0, 0, 128); return true;
    default: return false;
  }
}

const DlgControlRes* DialogRes::Find(int id) const {
  // DlgEndGroup gives its row IDC_STATIC, the default id of labels, so end markers are passed
  // over. Of several controls with one id the first is returned.
  for (const DlgControlRes& c : controls)
    if (c.id == id && c.kind != DlgKind::EndGroup) return &c;
  return nullptr;
}

CUiResourceModule::CUiResourceModule(const char* name, bool isProgram)
    : data_(std::make_shared<Data>()) {
  data_->name = name ? name : "";
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  // A program goes to the front even when libraries registered before it.
  if (isProgram) c.modules.push_front(data_);
  else c.modules.push_back(data_);
}

CUiResourceModule::~CUiResourceModule() {
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  // Compares pointers, so just this module's entry goes, even if another has the same name.
  c.modules.remove(data_);
}

CUiResourceModule& CUiResourceModule::AddMenu(UINT id, MenuRes menu) {
  std::lock_guard lock(TheChain().mutex);
  data_->menus[id] = std::move(menu);
  return *this;
}

CUiResourceModule& CUiResourceModule::AddAccelerators(UINT id, std::vector<AccelRes> table) {
  std::lock_guard lock(TheChain().mutex);
  data_->accels[id] = std::move(table);
  return *this;
}

CUiResourceModule& CUiResourceModule::AddPicture(PictureKind kind, UINT id, PictureRes picture) {
  std::lock_guard lock(TheChain().mutex);
  data_->pictures[{static_cast<int>(kind), id}] = std::move(picture);
  return *this;
}

CUiResourceModule& CUiResourceModule::AddDialog(UINT id, DialogRes dialog) {
  std::lock_guard lock(TheChain().mutex);
  data_->dialogs[id] = std::move(dialog);
  return *this;
}

CUiResourceModule& CUiResourceModule::AddToolBar(UINT id, ToolBarRes bar) {
  std::lock_guard lock(TheChain().mutex);
  data_->toolbars[id] = std::move(bar);
  return *this;
}

const ToolBarRes* FindToolBarRes(UINT id) { return Lookup(&CUiResourceModule::Data::toolbars, id); }

const MenuRes* FindMenuRes(UINT id) { return Lookup(&CUiResourceModule::Data::menus, id); }

const std::vector<AccelRes>* FindAcceleratorRes(UINT id) {
  return Lookup(&CUiResourceModule::Data::accels, id);
}

const PictureRes* FindPictureRes(PictureKind kind, UINT id) {
  return Lookup(&CUiResourceModule::Data::pictures, std::pair<int, UINT>{static_cast<int>(kind), id});
}

const DialogRes* FindDialogRes(UINT id) { return Lookup(&CUiResourceModule::Data::dialogs, id); }

BOOL CBitmap::LoadBitmap(UINT resourceId) {
  const PictureRes* pic = FindPictureRes(PictureKind::bitmap, resourceId);
  if (!pic || pic->Width() == 0 || pic->Height() == 0) return FALSE;
  if (!CreateBitmap(pic->Width(), pic->Height())) return FALSE;
  for (int y = 0; y < pic->Height(); ++y) {
    const std::string& row = pic->rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < pic->Width(); ++x) {
      COLORREF c;
      // Rows may differ in length; a short one is filled up with transparent pixels. Rows "kk" and
      // "k" make a 2 by 2 bitmap whose lower right pixel is transparent.
      const char ch = x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : ' ';
      // c is set only when the palette knows the character, and is read only then.
      SetPixel(x, y, PicturePaletteColor(ch, c) ? c : kTransparent);
    }
  }
  return TRUE;
}
