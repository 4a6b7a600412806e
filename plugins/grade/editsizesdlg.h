// Edit Sizes: the size names, the base size and the library's name. Adding, inserting
// or deleting a size changes the concerned grade points at once, so each keeps one
// value per size; callers hand the dialog copies and drop them on Cancel.
#pragma once

#include "controls/listctrls2.h"
#include "platform/qt/dialog.h"

class GRLibrary;
class PatternList;

class CEditSizesDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  // shown: the grader's library (or null); edited: the library written on OK.
  CEditSizesDlg(GRLibrary* shown, GRLibrary* edited, PatternList* patterns, CWnd* owner);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The buttons.
  void OnAdd();
  void OnInsert();
  void OnDelete();
  void OnEdit();
  // A row's text, as the end of a label edit stores it.
  void RenameRow(int row, const CString& text);
  void SelectRow(int row);

  COptionListCtrl m_List;
  CString m_strFileName;
  CString m_strStyleName;

 protected:
  void OnListClicked();

 private:
  void EnableButtons();
  int Selected() const { return m_List.GetNextSelectedItem(); }

  GRLibrary* m_pShown;
  GRLibrary* m_pEdited;
  PatternList* m_pPatterns;
};
