/*
 * Turns a material's tables into text rows and running sums, from which the average and total
 * texts are formatted on request. Lengths are converted while the rows are filled, so after a spin
 * changes the unit, Fill must run again before rows and total follow it. Each Fill starts from
 * cleared rows and sums.
 */
#include "app/marker/efficiency.h"

#include "app/marker/nestsettings.h"
#include "model/material.h"
#include "model/table.h"
#include "platform/cformat.h"

namespace {

// Spin positions and the units they stand for.
constexpr int kSpinUnits[] = {-1, CUnits::INCHES, CUnits::FEET, CUnits::YARDS, CUnits::METERS};

CString Text(const std::string& s) { return CString(s.c_str()); }

}  // namespace

int CEfficiencyReport::GetSpinPosition() const {
  for (int p = 1; p <= 4; ++p)
    if (kSpinUnits[p] == m_Units.m_nType) return p;
  return 0;
}

void CEfficiencyReport::Spin(int step) {
  int p = GetSpinPosition() + step;
  // Wraps to the far end, not by remainder: an unlisted unit sits at 0, so step -1 gives -1 and
  // lands on 4, while step 1 lands on 1.
  if (p < 1) p = 4;
  if (p > 4) p = 1;
  m_Units.m_nType = kSpinUnits[p];
}

void CEfficiencyReport::Fill(Material* material, tfm2d& tfm) {
  m_Rows.clear();
  m_nCounted = 0;
  m_dSum = m_dTotal = 0.0;
  m_MaterialText = "Material: ";
  // Without a material the sums stay zero, and GetAverage divides by 1 instead of 0.
  if (!material) return;
  m_MaterialText += material->m_Name;
  for (int i = 1; i <= material->m_Tables.GetSize(); ++i) {
    CTable* t = material->m_Tables[i - 1];
    if (t->GetCopyList().IsEmpty()) {
      m_Rows.push_back(Text(cformat::Format("    %i               Empty", i)));
      continue;
    }
    t->CompileStats();
    const double length = m_Units.InchesTo(t->GetTableMaxPt().x);
    const char* overlaps = t->CheckErrors(1, 1, tfm) ? "Yes" : "None";
    bool outOfBounds = false;
    for (POSITION pos = t->GetCopyList().GetHeadPosition(); pos && !outOfBounds;)
      outOfBounds = t->GetCopyList().GetNextCopy(pos)->IsOutOfBounds();
    if (outOfBounds) {
      m_Rows.push_back(Text(cformat::Format("    %i             Out of Bounds %10s %20.3f", i, overlaps, length)));
      continue;
    }
    // Computed afresh: a table's stored figure is only as new as its last display.
    double efficiency = 0.0, area = 0.0, used = 0.0;
    // The three outputs go unused; the figure is read through GetEfficiency, so this call must
    // come first.
    t->Efficiency(material, &efficiency, &area, &used, NestEdgeSpacing);
    ++m_nCounted;
    m_dTotal += length;
    // Unweighted by length: tables at 80 and 60 average 70.
    m_dSum += t->GetEfficiency();
    m_Rows.push_back(Text(cformat::Format("    %i %20.1f %22s %20.3f", i, t->GetEfficiency(), overlaps, length)));
  }
}

CString CEfficiencyReport::GetAverageText() const { return Text(cformat::Format("%.1f", GetAverage())); }

CString CEfficiencyReport::GetTotalLengthText() const { return Text(cformat::Format("%.3f", m_dTotal)); }
