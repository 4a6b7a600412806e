// The "Grading" page of the notch properties: how the selected notches move from size
// to size (by their distance from the element's start or end, in proportion, or by an
// amount per size).
#pragma once

#include "controls/notchdlgs.h"
#include "controls/numedit.h"
#include "entities/notch.h"
#include "platform/qt/propsheet.h"

class CGradeNotchPropPage : public CPropertyPage {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CGradeNotchPropPage(CNotchList* notches);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  // The grading bits: 16, 32 or 48 (move by the amount).
  unsigned m_nMode = ENotch::RULE_DISTANCE;
  double m_dAmount = 0.25;
  int m_nRadio = 0;
  CNumEdit m_Amount;

 protected:
  void OnRadio() { UpdateData(TRUE); }
  LRESULT OnMakeDefault(WPARAM, LPARAM);

 private:
  CNotchList* m_pNotches;
};
