/*
 * Builds the arc task with the given mode and the user's stored arc type, taken as 0 when none is
 * stored.
 */
#include "editor/tools/cnewarctool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewarc.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CNewArcTool, CCreationTool)

int CNewArcTool::ArcType() { return GetProfileInt("User", "arc type", 0); }

CTask* CNewArcTool::MakeTask(UINT mode, CEditorView* view) {
  return new TENewArc(&view->m_DC, mode, &view->m_Pattern, ArcType());
}
