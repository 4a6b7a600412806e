// The Material and Table menus of the marker windows, made again from the document
// each time they open: the strip and the table view share them. Six entries at most;
// past six, the last entry opens the dialog that lists them all.
#pragma once

#include "platform/types.h"

class CMenu;
class CProject;
class Material;

// Material entries: 33301 + the material's index; "More Materials..." 33300.
constexpr UINT ID_MATERIAL_FIRST = 33301;
constexpr UINT ID_MATERIAL_LAST = 33310;
constexpr UINT ID_MORE_MATERIALS = 33300;
// Table entries: 33200 + the table's number (from 1); "More Tables..." 33199.
constexpr UINT ID_TABLE_FIRST = 33201;
constexpr UINT ID_TABLE_LAST = 33240;
constexpr UINT ID_MORE_TABLES = 33199;
// How many entries either menu lists before "More...".
constexpr int kMenuEntriesShown = 6;

// The pop-up of a menu bar whose title matches, compared without regard to case or
// mnemonic marks ("&Material"; "T&able" finds "&Table"); null when there is none.
CMenu* FindMenuPopup(CMenu& bar, const char* title);

// Replaces the menu's material entries (and "More Materials...") by the project's.
void RebuildMaterialMenu(CMenu& menu, CProject& project);
// Replaces the menu's table entries (and "More Tables...") by the material's tables;
// none without a material.
void RebuildTableMenu(CMenu& menu, Material* material);
