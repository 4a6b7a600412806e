/*
 * Hands CCreationTool a new circle task bound to the view's DC and pattern.
 */
#include "editor/tools/cnewcircletool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewcircle.h"

IMPLEMENT_DYNAMIC(CNewCircleTool, CCreationTool)

CTask* CNewCircleTool::MakeTask(UINT mode, CEditorView* view) { return new TENewCircle(&view->m_DC, mode, &view->m_Pattern); }
