/*
 * Hands CCreationTool a new ellipse task bound to the view's DC and pattern.
 */
#include "editor/tools/cnewellipsetool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewellipse.h"

IMPLEMENT_DYNAMIC(CNewEllipseTool, CCreationTool)

CTask* CNewEllipseTool::MakeTask(UINT mode, CEditorView* view) { return new TENewEllipse(&view->m_DC, mode, &view->m_Pattern); }
