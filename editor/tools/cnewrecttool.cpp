/*
 * Builds the rectangle task on the view's drawing context and pattern, passing the mode through
 * unchanged.
 */
#include "editor/tools/cnewrecttool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewrectangle.h"

IMPLEMENT_DYNAMIC(CNewRectTool, CCreationTool)

CTask* CNewRectTool::MakeTask(UINT mode, CEditorView* view) { return new TENewRectangle(&view->m_DC, mode, &view->m_Pattern); }
