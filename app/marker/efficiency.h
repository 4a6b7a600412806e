// The "Table Efficiency" report (dialog 232) without its window: one row per table of
// the current material with its efficiency, overlap state and used length, the average
// over the tables counted and their total length, in a unit the report may change
// without changing the user's.
#pragma once

#include <vector>

#include "model/units.h"
#include "platform/cstring.h"

class Material;
class tfm2d;

class CEfficiencyReport {
 public:
  // Controls of the window.
  static constexpr UINT IDC_UNIT_EDIT = 1056;
  static constexpr UINT IDC_UNIT_SPIN = 1029;
  static constexpr UINT IDC_TABLE_LIST = 1053;
  static constexpr UINT IDC_MATERIAL = 1055;
  static constexpr UINT IDC_AVERAGE = 1057;
  static constexpr UINT IDC_TOTAL_LENGTH = 1059;
  static constexpr UINT IDC_UNIT_LABEL = 230;

  // A private copy of the user's unit.
  explicit CEfficiencyReport(const CUnits& units) : m_Units(units) {}

  // The spin control: 1 to 4 for inches, feet, yards and metres; 0 for another unit.
  int GetSpinPosition() const;
  // One step of the spin (wrapping from 1 to 4 and back) sets the unit.
  void Spin(int step);
  const CUnits& GetUnits() const { return m_Units; }

  // The rows of the material's tables, through the table view's transform. Each table
  // with copies is checked for copies out of bounds and overlapping (the marks stay on
  // the copies) and has its efficiency computed; a table out of bounds is left out of
  // the average and the total.
  void Fill(Material* material, tfm2d& tfm);

  const std::vector<CString>& GetRows() const { return m_Rows; }
  CString GetMaterialText() const { return m_MaterialText; }  // control 1055
  CString GetAverageText() const;                             // control 1057, "%.1f"
  CString GetTotalLengthText() const;                         // control 1059, "%.3f"
  CString GetUnitText() const { return m_Units.AbbrUnitName(); }  // 1056 and 230
  double GetAverage() const { return m_dSum / (m_nCounted ? m_nCounted : 1); }
  double GetTotalLength() const { return m_dTotal; }
  int GetCounted() const { return m_nCounted; }

 private:
  CUnits m_Units;
  std::vector<CString> m_Rows;
  CString m_MaterialText;
  int m_nCounted = 0;
  double m_dSum = 0.0;
  double m_dTotal = 0.0;
};
