// The property sheet whose pages come from the command managers, and so from the
// plug-ins: it owns every page added and deletes them with itself, hides its Help
// button, and can hide and line up its other buttons.
#pragma once

#include "platform/coblist.h"
#include "platform/qt/propsheet.h"

class CEntityList;
class PatternList;

class CDynamicPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CDynamicPropertySheet)
 public:
  CDynamicPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  CDynamicPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  // Deletes every page added, shown or not.
  ~CDynamicPropertySheet() override;

  // The sheet owns the page from now on.
  void AddPage(CPropertyPage* page);
  // Pages for a list of patterns (pattern managers) or for an element selection
  // (pattern managers, then editor managers), from the application's managers.
  void LoadPagesFromDlls(PatternList* patterns, void* context, CString& sheetName);
  void LoadPagesFromDlls(CEntityList* selection, void* context, CString& sheetName);
  // Hides each button whose flag is nonzero.
  void HidePropertySheetButtons(int ok, int cancel, int apply, int help);
  // Lines up the requested buttons from the right (flag 2: from the middle).
  void AlignPropertySheetButtons(int ok, int cancel, int apply, UINT flags);

  BOOL OnInitDialog() override;

  CObList m_Pages{10};
};
