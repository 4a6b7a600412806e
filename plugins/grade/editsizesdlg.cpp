/*
 * Edits a list of size names with one checked row as the base size. Row edits are made in the
 * list, and when a library is shown they also change the grade points at the same index, so rows
 * and per-size values must move together. The names, base size and library name stay in the dialog
 * until OnOK writes them to the edited library and then to the patterns.
 */
#include "plugins/grade/editsizesdlg.h"

#include <QTreeWidget>

#include "model/epattern.h"
#include "model/grlibrary.h"
#include "model/patternlist.h"
#include "platform/qt/qtconv.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradelists.h"
#include "plugins/grade/gradesizeops.h"

using namespace gradeid;

BEGIN_MESSAGE_MAP(CEditSizesDlg, CDialog)
  ON_BN_CLICKED(IDC_BUTTON1, OnAdd)
  ON_BN_CLICKED(IDC_BUTTON2, OnInsert)
  ON_BN_CLICKED(IDC_BUTTON3, OnDelete)
  ON_BN_CLICKED(IDC_BUTTON4, OnEdit)
  ON_CONTROL(NM_CLICK, IDC_LIST, OnListClicked)
END_MESSAGE_MAP()

CEditSizesDlg::CEditSizesDlg(GRLibrary* shown, GRLibrary* edited, PatternList* patterns, CWnd* owner)
    : CDialog(IDD_EDIT_SIZES, owner),
      m_List(true, !shown || shown->GetSizes().GetSize() == 0),
      m_pShown(shown),
      m_pEdited(edited),
      m_pPatterns(patterns) {
  if (edited) m_strFileName = edited->GetName();
}

BOOL CEditSizesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_NAME_EDIT, m_strFileName);
  SetDlgItemText(IDC_STYLE_EDIT, m_strStyleName);
  if (m_List.CreateOver(this, IDC_LIST)) {
    m_List.InitUpdate();
    ShowRows(m_List.GetList(), 160);
    if (QTreeWidget* l = m_List.GetList())
      QObject::connect(l, &QTreeWidget::itemChanged, l, [this, l](QTreeWidgetItem* item, int column) {
        if (column == 0) RenameRow(l->indexOfTopLevelItem(item), ToCp1252(item->text(0)));
      });
  }
  // The shown library supplies the rows if there is one, though OnOK writes to the edited one.
  const GRLibrary* from = m_pShown ? m_pShown : m_pEdited;
  if (from) {
    const GRSizes& sizes = from->GetSizes();
    for (int i = 0; i < sizes.GetSize(); ++i) {
      const int row = m_List.InsertItem(i, sizes[i]);
      m_List.SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    }
    if (sizes.GetSize() > 0) m_List.CheckItem(sizes.GetBaseSize());
  }
  EnableButtons();
  return TRUE;
}

void CEditSizesDlg::EnableButtons() {
  const bool rows = m_List.GetItemCount() > 0;
  const bool selected = Selected() >= 0;
  if (CWnd* w = GetDlgItem(IDC_BUTTON2)) w->EnableWindow(rows);
  if (CWnd* w = GetDlgItem(IDC_BUTTON3)) w->EnableWindow(selected);
  if (CWnd* w = GetDlgItem(IDC_BUTTON4)) w->EnableWindow(selected);
}

void CEditSizesDlg::OnListClicked() { EnableButtons(); }

// Clears the selection on the other rows, so that Selected finds this one.
void CEditSizesDlg::SelectRow(int row) {
  for (int i = 0; i < m_List.GetItemCount(); ++i)
    m_List.SetItemState(i, i == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
  EnableButtons();
}

void CEditSizesDlg::OnAdd() {
  // With no row checked, the first becomes the base size.
  int checked = m_List.GetCheckedItem();
  if (checked < 0) checked = 0;
  const int row = m_List.InsertItem(m_List.GetItemCount(), "New Size");
  m_List.SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  if (m_pShown) gradesizes::Add(gradesizes::ConcernedPoints(m_pEdited, m_pPatterns));
  m_List.CheckItem(checked);
  EnableButtons();
}

void CEditSizesDlg::OnInsert() {
  // Without a selection the new size goes to the top.
  int at = Selected();
  if (at < 0) at = 0;
  // Read before the insert shifts the rows: with row 2 checked, inserting at 1 moves the mark to
  // 3, while a checked row 0 stays.
  const int checked = m_List.GetCheckedItem();
  const int row = m_List.InsertItem(at, "New Size");
  m_List.SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  if (m_pShown) gradesizes::Insert(gradesizes::ConcernedPoints(m_pEdited, m_pPatterns), at);
  // The base size keeps its mark on its row, one further down when it moved.
  if (checked >= 0) m_List.CheckItem(checked >= at ? checked + 1 : checked);
  EnableButtons();
}

void CEditSizesDlg::OnDelete() {
  const int row = Selected();
  const int checked = m_List.GetCheckedItem();
  // The base size can't be deleted; another row has to be checked first.
  if (row < 0 || row == checked) return;
  m_List.DeleteItem(row);
  if (m_pShown) gradesizes::Remove(gradesizes::ConcernedPoints(m_pEdited, m_pPatterns), row);
  // The old index may name the wrong row now: with row 3 checked and row 1 deleted, the base size
  // has moved to row 2.
  m_List.m_nCheckedItem = -1;
  if (checked >= 0) m_List.CheckItem(checked > row ? checked - 1 : checked);
  // Selects the row that moved up into the gap, or the new last one: deleting row 3 of four
  // selects row 2.
  SelectRow(row < m_List.GetItemCount() ? row : m_List.GetItemCount() - 1);
}

void CEditSizesDlg::OnEdit() {
  const int row = Selected();
  QTreeWidget* l = m_List.GetList();
  if (row < 0 || !l) return;
  m_List.SetFocus();
  QTreeWidgetItem* item = l->topLevelItem(row);
  // Qt opens an editor only on an item that has this flag.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  l->editItem(item, 0);
}

void CEditSizesDlg::RenameRow(int row, const CString& text) {
  // Text equal to the row's own is not written again, so a change signal raised by this write
  // finds nothing left to do.
  if (row >= 0 && row < m_List.GetItemCount() && m_List.GetItemText(row, 0) != text) m_List.SetItemText(row, 0, text);
}

void CEditSizesDlg::OnOK() {
  GetDlgItemText(IDC_NAME_EDIT, m_strFileName);
  GetDlgItemText(IDC_STYLE_EDIT, m_strStyleName);
  if (m_pEdited) {
    GRSizes& sizes = m_pEdited->GetSizes();
    sizes.RemoveAll();
    for (int i = 0; i < m_List.GetItemCount(); ++i) sizes.Add(m_List.GetItemText(i, 0));
    m_pEdited->SetName(m_strFileName);
    // Set once the names are in place; with no row checked, index 0 is the base.
    sizes.SetBaseSize(m_List.GetCheckedItem() < 0 ? 0 : m_List.GetCheckedItem());
    // Copied last, so that each pattern gets the new names together with the base size.
    if (m_pPatterns)
      for (POSITION pos = m_pPatterns->GetHeadPosition(); pos;) m_pPatterns->GetNextPattern(pos)->GetSizes() = sizes;
  }
  EndDialog(IDOK);
}
