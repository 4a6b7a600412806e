/*
 * Fills a table with one row per size and a length total for each of two selections. A header
 * click reaches ComputeColumn through the onHeader callback, and the row number serves as the size
 * index for the lengths. The first total lives only in the list's text, so column 1 has to be
 * clicked before column 2.
 */
#include "plugins/grade/comparisontabledlg.h"

#include <cmath>
#include <cstdlib>

#include "entities/entity.h"
#include "model/viewbase.h"
#include "platform/cformat.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradelists.h"

using namespace gradeid;

void CComparisonListCtrl::InitUpdate() {
  COptionListCtrl::InitUpdate();
  InsertColumn(1, "Selection 1", LVCFMT_LEFT, 80);
  InsertColumn(2, "Selection 2", LVCFMT_LEFT, 80);
  InsertColumn(3, "Difference", LVCFMT_LEFT, 80);
}

CComparisonTableDlg::CComparisonTableDlg(CProjectView* view) : CDialog(IDD_COMPARISON_TABLE, nullptr), m_pView(view) {}

BOOL CComparisonTableDlg::Create(CWnd* parent) {
  if (!CDialog::Create(IDD_COMPARISON_TABLE, parent)) return FALSE;
  if (m_List.CreateOver(this, IDC_LIST)) {
    m_List.InitUpdate();
    ShowRows(m_List.GetList(), 200);
    m_List.onHeader = [this](int column) { ComputeColumn(column); };
  }
  ShowWindow(SW_HIDE);
  return TRUE;
}

void CComparisonTableDlg::OnCancel() { ShowWindow(SW_HIDE); }

bool CComparisonTableDlg::IsShown() const { return IsWindowVisible() != FALSE; }

void CComparisonTableDlg::Toggle() { ShowWindow(IsShown() ? SW_HIDE : SW_SHOW); }

void CComparisonTableDlg::ComputeColumn(int column) {
  if (column != 1 && column != 2) return;
  for (int row = 0; row < m_List.GetItemCount(); ++row) {
    double sum = 0;
    if (m_pView)
      for (POSITION pos = m_pView->m_EntList.GetHeadPosition(); pos;)
        if (entity* e = m_pView->m_EntList.GetNextEntity(pos)) sum += e->GetGeosimLength(row);
    m_List.SetItemText(row, column, cformat::Format("%.3f", sum).c_str());
    // The first total is read back as shown, rounded to three decimals: 12.500 in column 1 and a
    // sum of 10.25 give 2.250. An empty cell reads as 0, so the difference is then the whole
    // second sum.
    if (column == 2) {
      const double first = std::atof(m_List.GetItemText(row, 1).c_str());
      m_List.SetItemText(row, 3, cformat::Format("%.3f", std::fabs(sum - first)).c_str());
    }
  }
}
