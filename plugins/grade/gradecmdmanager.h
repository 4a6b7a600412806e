// The grader's command manager: it sits in the program's list of pattern command
// managers, opens the grader on the marker's selected patterns, gives the grader view
// its default tool, runs the grade-point commands on the active grader view and adds
// the grading pages to the pattern and notch property sheets.
#pragma once

#include "model/cmdmanager.h"
#include "platform/cmdtarget.h"

class CDocTemplate;
class CProject;
class GraderView;

class GradeCommandManager : public CPCommandManager {
  DECLARE_DYNCREATE(GradeCommandManager)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr const char* kMixedSizes =
      "The selected patterns have been previously\ngraded using a different number of sizes ";

  GradeCommandManager() = default;

  // The template the grader window is made from (the library's, once added).
  static void SetTemplate(CDocTemplate* tmpl);
  static CDocTemplate* GetTemplate();
  // Whether the project's selected graded patterns all have the same number of sizes
  // (patterns without grading are left out).
  static bool SelectedSizesAgree(const CProject& project);

  const CRuntimeClass* GetDefaultToolClass() override;
  // "PatternProperties": the grading page when a pattern of the list is graded;
  // "NotchProperties" (its context the notch list): the notch grading page.
  void AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns, void* context,
                       CString& sheetName) override;
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection, void* context,
                       CString& sheetName) override;

  // The active grader view of the list's context, or null.
  GraderView* ActiveGrader() const;

 protected:
  void OnGrader();
  void OnUpdateGrader(CCmdUI* ui);
  void OnEditSizes();
  void OnNewLibrary();
  void OnPaste();
  void OnPasteFlipX();
  void OnPasteFlipY();
  void OnFlipX();
  void OnFlipY();
  void OnProperties();
  void OnCopyToPattern();
  void OnCopyToLibrary();
  void OnZero();
  void OnUpdateZero(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);
};
