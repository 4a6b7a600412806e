// The fit library's command manager: opens the fit editor on the marker's selected
// patterns (command 32859, sent by the marker when several patterns are to be edited)
// and serves the commands of the fit view's tool bar and notch menu while the fit view
// is the active project view.
#pragma once

#include "geometry/point2d.h"
#include "model/cmdmanager.h"

class CMultiDocTemplate;
class CNotchRulerDlg;
class entity;
class CProjectView;
class CTask;
class FitView;

class FitCommandManager : public CPCommandManager {
  DECLARE_DYNCREATE(FitCommandManager)
  DECLARE_MESSAGE_MAP()
 public:
  FitCommandManager();

  const CRuntimeClass* GetDefaultToolClass() override;
  // The tool bar's right click (33634 with the button's id) shows Lengthen
  // Incremental's preset and always answers unhandled, so the button never runs.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // The template the open command makes the fit window from (the library's).
  static CMultiDocTemplate*& Template();

  // Opens the fit editor from the active marker view; true when the window opened.
  bool OpenFitEditor();
  // The element's notches into the notch clipboard, measured from its start, its
  // length as the clipboard's; the offset starts again at 0. Nothing changes but the
  // offset when the element carries nothing.
  static void CopyNotches(entity* element);
  // The notches of the seams of a ruler's chain, at their places along the chain as
  // its rulers show them (from a seam's end where reversed), from-end flags cleared.
  static void CopyRulerNotches(CNotchRulerDlg& ruler);

  int m_bShowIncDlg = 1;
  point2d m_Increment{1.0, 1.0};

 protected:
  void OnEditMultiple();
  void OnUpdateAlways(CCmdUI* ui);
  void OnCopyNotches();
  void OnUpdateCopyNotches(CCmdUI* ui);
  void OnAddNotch();
  void OnUpdateAddNotch(CCmdUI* ui);
  void OnDeleteNotch();
  void OnUpdateDeleteNotch(CCmdUI* ui);
  void OnPasteNotches();
  void OnUpdatePasteNotches(CCmdUI* ui);
  void OnReverseNotches();
  void OnHomePatterns();
  void OnLengthenInc();
  void OnUpdateLengthenInc(CCmdUI* ui);
  // The Incremental Move dialog on the flag and the increment; false on Cancel.
  bool AskIncrement(bool preset);
  void OnTextLabel();
  void OnUpdateTextLabel(CCmdUI* ui);
  void OnNotchProperties();
  void OnUpdateNotchProperties(CCmdUI* ui);

 private:
  CProjectView* ActiveView() const;
  FitView* ActiveFitView() const;
  // Runs the task in one step in the fit view's task manager at its last mouse point,
  // then refreshes the rulers and redraws.
  void RunInFitView(FitView& view, CTask* task);
};
