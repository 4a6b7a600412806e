/*
 * Makes the Material and Table pop-ups match the project. Entries of the last pass are taken out
 * by command ID, the first six names or numbers are appended, and a "More" entry follows when the
 * list is longer. An entry's ID is the first ID of its range plus its zero-based place, so a
 * handler finds the item by subtraction. Titles are compared in a plain form.
 */
#include "app/views/tablemenus.h"

#include <cctype>
#include <string>

#include "model/material.h"
#include "model/project.h"
#include "platform/cstring.h"
#include "platform/qt/menu.h"

namespace {

// Entries of an earlier rebuild go first, wherever they stand; the fixed items stay.
void RemoveRange(CMenu& menu, UINT first, UINT last, UINT more) {
  // Runs from the bottom up, because a removal shifts the entries below it and a forward pass
  // would skip the next one.
  for (int i = menu.GetMenuItemCount() - 1; i >= 0; --i) {
    const UINT id = menu.GetMenuItemID(i);
    if ((id >= first && id <= last) || id == more) menu.RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
  }
}

// A title as read: without its mnemonic marks and accelerator, in lower case.
std::string Plain(const char* text) {
  std::string plain;
  for (const char* c = text; *c && *c != '\t'; ++c)
    if (*c != '&') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return plain;
}

// A name shown as it is written, not as a mnemonic.
CString MenuText(const CString& name) {
  std::string out;
  for (const char* c = name.c_str(); *c; ++c) {
    out += *c;
    // A doubled mark is drawn as one: "Cut & Sew" becomes "Cut && Sew".
    if (*c == '&') out += '&';
  }
  return CString(out.c_str());
}

}  // namespace

CMenu* FindMenuPopup(CMenu& bar, const char* title) {
  const std::string wanted = Plain(title);
  for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
    CMenu* popup = bar.GetSubMenu(i);
    if (!popup) continue;
    CString text;
    bar.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    if (Plain(text.c_str()) == wanted) return popup;
  }
  return nullptr;
}

void RebuildMaterialMenu(CMenu& menu, CProject& project) {
  RemoveRange(menu, ID_MATERIAL_FIRST, ID_MATERIAL_LAST, ID_MORE_MATERIALS);
  const int count = project.m_Materials.GetCount();
  int index = 0;
  for (POSITION pos = project.m_Materials.GetHeadPosition(); pos && index < kMenuEntriesShown; ++index) {
    const Material* m = project.m_Materials.GetNext(pos);
    menu.AppendMenu(MF_STRING, ID_MATERIAL_FIRST + static_cast<UINT>(index), MenuText(m->m_Name));
  }
  if (count > kMenuEntriesShown) menu.AppendMenu(MF_STRING, ID_MORE_MATERIALS, "More Materials...");
}

void RebuildTableMenu(CMenu& menu, Material* material) {
  RemoveRange(menu, ID_TABLE_FIRST, ID_TABLE_LAST, ID_MORE_TABLES);
  // The old entries are already gone here, so no material leaves none behind.
  if (!material) return;
  const int count = material->GetNumTables();
  for (int number = 1; number <= count && number <= kMenuEntriesShown; ++number) {
    CString text;
    text.Format("Table  %d", number);
    menu.AppendMenu(MF_STRING, ID_TABLE_FIRST + static_cast<UINT>(number - 1), text);
  }
  if (count > kMenuEntriesShown) menu.AppendMenu(MF_STRING, ID_MORE_TABLES, "More Tables...");
}
