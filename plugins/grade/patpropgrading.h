// The "Grading " page of the pattern properties: the library, style and base size the
// selected patterns were graded with, and new patterns made from them, one per size
// (Create for the chosen size, Create All for every size), pasted into the marker when
// the sheet is applied.
#pragma once

#include "model/patternlist.h"
#include "model/viewbase.h"
#include "platform/qt/propsheet.h"

class EPattern;

class PatPropGrading : public CPropertyPage {
  DECLARE_MESSAGE_MAP()
 public:
  // Size labels under an inch high (patterns under 3 inches) are not rounded to whole
  // inches, which would make them vanish; they keep a third of the pattern's height.
  static constexpr double kMinLabelHeight = 0.1;

  PatPropGrading(PatternList* patterns, CProjectView* view, bool compatible);
  ~PatPropGrading() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnCancel() override;

  void OnCreate();
  void OnCreateAll();
  // The patterns of one size: graded copies of the sheet's patterns placed beside the
  // last ones, labelled with the size's name.
  void CreateSize(int size, int group);
  const PatternList& Created() const { return m_Created; }
  // The label height of a pattern of that extent height.
  static double LabelHeight(double height);

 private:
  int HighestGroup() const;

  PatternList* m_pPatterns;
  EPattern* m_pFirst;
  CProjectView* m_pView;
  bool m_bCompatible;
  PatternList m_Created;
  point2d m_Offset;
};
