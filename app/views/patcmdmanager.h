// The program's own project command manager: the tool buttons of the marker views
// (move/rotate, zoom, pan, measure) and the pattern commands that work on the pattern
// strip of the active document: duplicate, scale, rotations and mirrors, invert,
// combine, pattern array, properties, paste, cut and delete, block fuse, align and the
// removal of grading data. Most build one pattern task and run it on the strip's task
// manager, inside the history the strip shares with the table below it. Also the
// "Pattern Names" dialog through which the strip renames a pattern.
#pragma once

#include "geometry/point2d.h"
#include "model/cmdmanager.h"
#include "platform/qt/dialog.h"

class CProject;
class CProjectView;
class CTask;
class CTaskManager;
class CWnd;
class ColorDC;

class PatCommandManager : public CPCommandManager {
  DECLARE_DYNCREATE(PatCommandManager)
  DECLARE_MESSAGE_MAP()
 public:
  // The fixed turns of the rotation buttons, radians.
  static constexpr double kMinus45 = -0.785398163397;
  static constexpr double kPlus45 = 0.785398163397;
  static constexpr double kPlus90 = 1.5707963268;
  static constexpr double kMinus90 = -1.5707963268;
  static constexpr double k180 = 3.14159265359;

  // Reads its settings.
  PatCommandManager();

  // The select tool while a project or marker view is active (mode 1), else none.
  const CRuntimeClass* GetDefaultToolClass() override;
  // Delete runs the Delete command.
  bool OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  // The tools' update requests go on to the next handler outside mode 1; 33634 comes
  // with the id of the right-clicked button (a const UINT*) as extra data.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // "User"/"inc rotate", "show inc rotate dlg", "show duplicate offset dlg" and
  // "duplicate offset" again from the profile.
  void ReadSettings();

  double m_dIncRotate = 1.5707963;  // radians
  int m_bShowIncRotateDlg = 1;
  int m_bShowDupOffsetDlg = 1;
  point2d m_DupOffset{1.0, 1.0};  // inches

 protected:
  // The context the active marker view handed over.
  CProjectView* View() const;
  CProject* Project() const;
  CTaskManager* Manager() const;
  ColorDC* DC() const;
  CPoint& MousePoint() const;
  unsigned Mode() const;
  CWnd* ParentWindow() const;
  int SelectedCount() const;

  // Begins, confirms, continues once and ends the task on the strip's manager with
  // no start delay, then repaints the strip.
  void Run(CTask* task);
  void SingleStep(CTask* task);

  // Tools.
  BOOL OnTool(UINT id);
  void OnUpdateTool(CCmdUI* ui);
  void SwitchTool(UINT id);

  void OnCombine();
  void OnScale();
  void OnDuplicate();
  void OnDuplicatePreset();
  void OnRotateZero();
  void OnRotate(UINT id);
  void OnIncRotatePreset();
  void OnInvert(UINT id);
  void OnPatternArray();
  void OnPatternProperties();
  void OnPaste();
  void OnCut();
  void OnDelete();
  void OnBlockFuse();
  void OnRemoveGradeInfo();
  void OnAlign();
  void OnToolPreset(UINT buttonId);

  void OnUpdateOneOrMore(CCmdUI* ui);
  void OnUpdateMoreThanOne(CCmdUI* ui);
  void OnUpdateExactlyOne(CCmdUI* ui);
  void OnUpdateBlockFuse(CCmdUI* ui);
  void OnUpdateAlign(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);

 private:
  // The duplicate offset dialog as both commands show it; false on Cancel.
  bool AskDuplicateOffset(const char* title, const char* button);
  void WriteDupOffset();
};

// "Pattern Names" (174): one name, shown with all of it selected.
class CPatternNamesDlg : public CDialog {
  DECLARE_DYNAMIC(CPatternNamesDlg)
 public:
  static constexpr UINT IDD = 174;
  static constexpr int IDC_NAME = 1000;

  explicit CPatternNamesDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_strName;
};
