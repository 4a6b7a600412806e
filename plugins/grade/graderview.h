// The grader's view on the marker document: private working copies of the patterns
// selected in the marker, drawn at every size of their grading around the base size,
// a grade-rule library that goes with them, and Done (the graded copies replace the
// marker's patterns) or Cancel (nothing changes). The grade points are picked with
// GRSelectTool and changed through the grader's tasks.
#pragma once

#include <memory>
#include <vector>

#include "model/grlibrary.h"
#include "model/patternlist.h"
#include "model/project.h"
#include "model/viewbase.h"
#include "platform/cstring.h"

class CComparisonTableDlg;
class CGradeRuleTreeCtrl;
class CKestromDocBase;
class COptionListCtrl;
class GRInfoEnd;
class GradeSizeList;
class GradeTree;
class GraderFrame;

class GraderView : public CProjectView {
  DECLARE_DYNCREATE(GraderView)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr const char* kUntitled = "UNTITLED";
  static constexpr double kFitShare = 0.85;

  GraderView();
  ~GraderView() override;

  CKestromDocBase* GetDocument() const;
  GraderFrame* GetFrame() const;

  // CView.
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMButtonUp(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  BOOL OnSetCursor(CPoint point) override;
  void OnDestroy() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // One page: the document's name over the working patterns at all their sizes.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;

  // CProjectView.
  GRLibrary* GetGRLib() override { return &m_Library; }
  PatternList* GetClonedPatternList() override;
  PatternList* GetPatternList() override { return &m_WorkPatterns; }
  void ResetControls() override;
  void PreEvents(CPoint* point) override;
  void PostEvents() override;
  void OnZoomAll() override;
  void ZoomClick(int in, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void PreEditPat(UINT) override {}

  // The library files. Opening: withMessages shows why a file was not taken.
  bool OpenLibrary(bool withMessages);
  bool SaveLibraryAs();
  // A new library named "UNTITLED" through Edit Sizes on the library itself.
  void NewLibrary();
  void Done();
  void Cancel();

  // The grade-point commands of the grader's command manager.
  void EditSizes(bool newLibrary);
  // flip: 0 none, 1 X, 2 Y.
  void PasteGrade(int flip);
  void FlipGrade(int axis);
  void GradePointProperties();
  void CopyToPattern();
  void CopyToLibrary();
  void ZeroGrade();
  // The grade points of the last hit test, in order.
  std::vector<GRInfoEnd*> SelectedGradePoints() const;
  // The current grade point becomes a copy of point (null: none).
  void SetCurrentGrade(const GRInfoEnd* point);
  GRInfoEnd* CurrentGrade() const { return m_pCurGrade; }
  GRInfoEnd* CopiedGrade() const { return m_pCopiedGrade; }
  // Whether the point (a copy of one hit) was hit at its end handle.
  static bool AtEndHandle(const GRInfoEnd* point);
  // Runs a grading task at once in the view's task manager; true when it left a step.
  bool RunTask(CTask* task);
  // Hit test of the view's project at a point of the drawing: the selected grade
  // points are refilled; the first pattern hit, or null.
  EPattern* HitGradePoints(CPoint point);

  CComparisonTableDlg* ComparisonTable() const { return m_pTable.get(); }
  GradeSizeList* SizesList() const { return m_pSizesList.get(); }
  CGradeRuleTreeCtrl* Tree() const { return m_pTree; }

  bool m_bAccepted = false;
  bool m_bCancelled = false;
  bool m_bDoneInProgress = false;
  int m_nConfirmCancel = 1;
  CString m_strOpeningName;
  std::vector<CString> m_LibraryNames;
  CString m_strSavePath;

 protected:
  void OnDoneCmd() { Done(); }
  void OnCancelCmd() { Cancel(); }
  void OnConfirmCancel();
  void OnUpdateConfirmCancel(CCmdUI* ui);
  void OnLibOpen() { OpenLibrary(true); }
  void OnLibSaveAs() { SaveLibraryAs(); }
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateEditSizes(CCmdUI* ui);
  void OnComparisonTable();
  void OnUpdateComparisonTable(CCmdUI* ui);
  void OnZoomAllCmd() { OnZoomAll(); }
  void OnUndo();
  void OnRedo();
  void OnUpdateUndo(CCmdUI* ui);
  void OnUpdateRedo(CCmdUI* ui);
  void OnCopyGrade();
  void OnUpdateCopyGrade(CCmdUI* ui);
  void OnUpdatePaste(CCmdUI* ui);
  void OnUpdateFlip(CCmdUI* ui);
  void OnUpdateProperties(CCmdUI* ui);
  void OnUpdateCopyTo(CCmdUI* ui);
  void OnNewLibPattern();
  void OnNewLibPoint();
  void OnIgnored() {}
  void OnFilePrint();

 private:
  void HandContextToManagers();
  void BuildWorkingSet();
  // The library the working set is graded with: asked once the command that opened
  // the grader has returned, so no menu of the old frame is under the dialogs.
  void ChooseLibrary();
  void CloseWorkingSet();
  void BuildLibraryFromSources();
  // Every working pattern, graded or not, takes grading data for the sizes.
  void GradeWorkingPatterns(GRSizes& sizes);
  CRect ClientRect() const;
  void Redraw();

  struct Pair {
    EPattern* work;
    POSITION docNode;
  };

  GRLibrary m_Library;
  CProject m_Project{false};
  PatternList m_Sources;
  PatternList m_WorkPatterns;
  std::vector<Pair> m_Pairs;
  bool m_bBuilt = false;
  unsigned m_nState = 0;
  GRInfoEnd* m_pCurGrade = nullptr;
  GRInfoEnd* m_pCopiedGrade = nullptr;
  std::unique_ptr<CComparisonTableDlg> m_pTable;
  std::unique_ptr<GradeSizeList> m_pSizesList;
  std::unique_ptr<GradeSizeList> m_pTableList;
  std::unique_ptr<GradeTree> m_pTreeAdapter;
  CGradeRuleTreeCtrl* m_pTree = nullptr;
  CWnd* m_pFileNameText = nullptr;
};
