/*
 * Hands CCreationTool a new line task bound to the view's DC and pattern.
 */
#include "editor/tools/cnewlinetool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewline.h"

IMPLEMENT_DYNAMIC(CNewLineTool, CCreationTool)

CTask* CNewLineTool::MakeTask(UINT mode, CEditorView* view) { return new TENewLine(&view->m_DC, mode, &view->m_Pattern); }
