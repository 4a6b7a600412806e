/*
 * Opens the grader on the selected patterns, routes the grade-point commands to the active grader
 * view and adds grading pages to property sheets. The commands look up the view through m_pContext
 * each time and do nothing when it isn't a GraderView. Opening runs as a task: OnGrader begins it,
 * creates a frame from the shared template, and then tells the document's views. SetTemplate has
 * to be called before that, since OnGrader returns at once without a template.
 */
#include "plugins/grade/gradecmdmanager.h"

#include "controls/dynpropsheet.h"
#include "controls/framebases.h"
#include "controls/notchdlgs.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/project.h"
#include "model/viewbase.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/winapp.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradenotchproppage.h"
#include "plugins/grade/graderview.h"
#include "plugins/grade/patpropgrading.h"
#include "plugins/grade/grselecttool.h"
#include "plugins/grade/tpgradepatterns.h"

using namespace gradeid;

IMPLEMENT_DYNCREATE(GradeCommandManager, CPCommandManager)

BEGIN_MESSAGE_MAP(GradeCommandManager, CPCommandManager)
  ON_COMMAND(ID_GRADER, OnGrader)
  ON_UPDATE_COMMAND_UI(ID_GRADER, OnUpdateGrader)
  ON_COMMAND(ID_EDIT_SIZES, OnEditSizes)
  ON_COMMAND(ID_LIB_NEW, OnNewLibrary)
  ON_UPDATE_COMMAND_UI(ID_LIB_NEW, OnUpdateAlways)
  ON_COMMAND(ID_PASTE_GRADE, OnPaste)
  ON_COMMAND(ID_PASTE_GRADE_KEY, OnPaste)
  ON_COMMAND(ID_PASTE_FLIP_X, OnPasteFlipX)
  ON_COMMAND(ID_PASTE_FLIP_Y, OnPasteFlipY)
  ON_COMMAND(ID_FLIP_X, OnFlipX)
  ON_COMMAND(ID_FLIP_Y, OnFlipY)
  ON_COMMAND(ID_GRADE_PROPERTIES, OnProperties)
  ON_COMMAND(ID_COPY_TO_PATTERN, OnCopyToPattern)
  ON_COMMAND(ID_COPY_TO_LIBRARY, OnCopyToLibrary)
  ON_COMMAND(ID_ZERO_GRADE, OnZero)
  ON_UPDATE_COMMAND_UI(ID_ZERO_GRADE, OnUpdateZero)
END_MESSAGE_MAP()

namespace {

// Shared by all managers of this class; only the pointer is kept here.
CDocTemplate* graderTemplate = nullptr;

}  // namespace

void GradeCommandManager::SetTemplate(CDocTemplate* tmpl) { graderTemplate = tmpl; }

CDocTemplate* GradeCommandManager::GetTemplate() { return graderTemplate; }

// Compares each selected graded pattern with the first one's count: 5, ungraded, 5 agree, while 5
// and 7 don't. With no graded pattern selected there is nothing to differ, and the result is true.
bool GradeCommandManager::SelectedSizesAgree(const CProject& project) {
  int count = 0;
  for (POSITION pos = project.m_Patterns.GetHeadPosition(); pos;) {
    const EPattern* p = project.m_Patterns.GetNextPattern(pos);
    if (!p || !p->IsSelected() || !p->IsGraded()) continue;
    if (count == 0)
      count = p->GetSizes().GetSize();
    else if (p->GetSizes().GetSize() != count)
      return false;
  }
  return true;
}

const CRuntimeClass* GradeCommandManager::GetDefaultToolClass() {
  // The tool is offered only in grader mode; in other modes, or without a container, the result is
  // null.
  if (m_pContext && m_pContext->m_pContainer && m_pContext->m_pContainer->m_nMode == CCommandManagerContainer::MODE_GRADER)
    return RUNTIME_CLASS(GRSelectTool);
  return nullptr;
}

void GradeCommandManager::AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns, void*,
                                          CString& sheetName) {
  if (!sheet || !patterns || patterns->IsEmpty() || sheetName != "PatternProperties") return;
  CProjectView* view = m_pContext ? m_pContext->m_pView : nullptr;
  const EPattern* first = patterns->GetPatternAt(patterns->GetHeadPosition());
  // A single graded pattern can't disagree with itself, so the sizes needn't be compared.
  if (first->IsGraded() && patterns->GetCount() == 1) {
    sheet->AddPage(new PatPropGrading(patterns, view, true));
    return;
  }
  if (!patterns->AreAnyGraded(false)) return;
  // The comparison covers the project's selected patterns, not the list passed in. Without a view
  // or project the sizes count as not agreeing.
  const bool agree = view && view->m_pProject ? SelectedSizesAgree(*view->m_pProject) : false;
  sheet->AddPage(new PatPropGrading(patterns, view, agree));
}

void GradeCommandManager::AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList*, void* context,
                                          CString& sheetName) {
  if (!sheet || sheetName != "NotchProperties") return;
  // The cast is unchecked: for this sheet name the caller must pass a CNotchList as context. The
  // entity list isn't used.
  sheet->AddPage(new CGradeNotchPropPage(static_cast<CNotchList*>(context)));
}

GraderView* GradeCommandManager::ActiveGrader() const {
  return m_pContext ? dynamic_cast<GraderView*>(m_pContext->m_pView) : nullptr;
}

void GradeCommandManager::OnUpdateGrader(CCmdUI* ui) {
  CProjectView* view = m_pContext ? m_pContext->m_pView : nullptr;
  bool any = false;
  // Stays disabled in a grader view, as OnGrader won't open a second grader from there. The search
  // ends at the first selected pattern.
  if (view && view->m_pProject && !dynamic_cast<GraderView*>(view))
    for (POSITION pos = view->m_pProject->m_Patterns.GetHeadPosition(); pos && !any;)
      any = view->m_pProject->m_Patterns.GetNextPattern(pos)->IsSelected();
  ui->Enable(any);
}

void GradeCommandManager::OnGrader() {
  CProjectView* view = m_pContext ? m_pContext->m_pView : nullptr;
  CTaskManager* tasks = m_pContext ? m_pContext->m_pTaskManager : nullptr;
  auto* doc = view ? dynamic_cast<CKestromDocBase*>(view->GetDocument()) : nullptr;
  // Checked before the task begins, so that returning here leaves nothing to cancel.
  if (!view || !tasks || !doc || !graderTemplate || dynamic_cast<GraderView*>(view)) return;
  CPoint at = view->m_CurPt;
  // From here on, an early return has to cancel the task first, as both of those below do.
  tasks->BeginTask(new TPGradePatterns(doc, view), at);
  BOOL maximised = FALSE;
  // Asked before the new frame exists, because afterwards the active frame would be the grader's.
  // Without an MDI main window the state stays FALSE.
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) main->MDIGetActive(&maximised);
  if (!SelectedSizesAgree(doc->m_Project)) {
    AfxMessageBox(kMixedSizes, MB_OK | MB_ICONINFORMATION);
    tasks->CancelTask();
    return;
  }
  CWnd* ownFrame = view->GetViewWnd() ? view->GetViewWnd()->GetParentFrame() : nullptr;
  CWnd* frame = graderTemplate->CreateNewFrame(doc, ownFrame);
  if (!frame) {
    tasks->CancelTask();
    return;
  }
  view->SetDoMax(maximised != 0);
  // The kind is set before the initial update, so the frame already has it when its views are
  // first updated.
  if (auto* child = dynamic_cast<KRChildFrame*>(frame)) child->m_nMode = kFrameKind;
  graderTemplate->InitialUpdateFrame(frame, doc, TRUE);
  // The project views get PreEditPat in a pass of their own, before the message goes to all
  // attached views below.
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (auto* pv = dynamic_cast<CProjectView*>(doc->GetNextView(pos))) pv->PreEditPat(WM_GRADE_OPENED);
  // The marker views note the active frame's state as they hide: the grader's own
  // frame is active by now, and the state to restore is the marker's.
  view->SetDoMax(maximised != 0);
  doc->ApplyToAllAttachedViews(WM_GRADE_OPENED);
}

void GradeCommandManager::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

void GradeCommandManager::OnEditSizes() {
  if (GraderView* g = ActiveGrader()) g->EditSizes(false);
}

void GradeCommandManager::OnNewLibrary() {
  // The argument tells the two commands apart: true for a new library, false for editing sizes.
  if (GraderView* g = ActiveGrader()) g->EditSizes(true);
}

void GradeCommandManager::OnPaste() {
  // 0 is the plain paste. The flip commands pass 1 for X and 2 for Y, to PasteGrade and FlipGrade
  // alike.
  if (GraderView* g = ActiveGrader()) g->PasteGrade(0);
}

void GradeCommandManager::OnPasteFlipX() {
  if (GraderView* g = ActiveGrader()) g->PasteGrade(1);
}

void GradeCommandManager::OnPasteFlipY() {
  if (GraderView* g = ActiveGrader()) g->PasteGrade(2);
}

void GradeCommandManager::OnFlipX() {
  if (GraderView* g = ActiveGrader()) g->FlipGrade(1);
}

void GradeCommandManager::OnFlipY() {
  if (GraderView* g = ActiveGrader()) g->FlipGrade(2);
}

void GradeCommandManager::OnProperties() {
  if (GraderView* g = ActiveGrader()) g->GradePointProperties();
}

void GradeCommandManager::OnCopyToPattern() {
  if (GraderView* g = ActiveGrader()) g->CopyToPattern();
}

void GradeCommandManager::OnCopyToLibrary() {
  if (GraderView* g = ActiveGrader()) g->CopyToLibrary();
}

void GradeCommandManager::OnZero() {
  if (GraderView* g = ActiveGrader()) g->ZeroGrade();
}

void GradeCommandManager::OnUpdateZero(CCmdUI* ui) {
  CProjectView* view = m_pContext ? m_pContext->m_pView : nullptr;
  // Needs patterns in the project, but doesn't ask whether any is selected.
  ui->Enable(view && view->m_pProject && !view->m_pProject->m_Patterns.IsEmpty());
}
