/*
 * Hands CCreationTool a new dart task bound to the view's DC and pattern.
 */
#include "editor/tools/cnewdarttool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewdart.h"

IMPLEMENT_DYNAMIC(CNewDartTool, CCreationTool)

CTask* CNewDartTool::MakeTask(UINT mode, CEditorView* view) { return new TENewDart(&view->m_DC, mode, &view->m_Pattern); }
