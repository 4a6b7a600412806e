/*
 * Starts a proportional move with the factory's MOVE_PROP task and records it in the tool and the
 * view.
 */
#include "editor/tools/cselectproptool.h"

#include "editor/editorframe.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"

IMPLEMENT_DYNAMIC(CSelectPropTool, CESelectTool)

// Begins its own task, never the base's move.
int CSelectPropTool::BeginEditTask(CEditorView* view, UINT flags, int x, int y, int, int, bool) {
  EditTaskArgs args = view->TaskArgs(flags);
  EditTask* move = EditTaskFactory::Current().Make(EditTaskFactory::MOVE_PROP, args);
  // Leaving before m_nState changes keeps the tool out of MOVING when the factory makes no task.
  if (!move) return 0;
  view->m_TaskManager.SetStartDelay(MOVE_START_DELAY);
  m_nState = MOVING;
  CPoint p(x, y);
  view->m_TaskManager.BeginTask(move, p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  if (CEditorFrame* frame = view->GetFrame()) frame->SetCreationPrompt("Distance");
  m_PressPt = p;
  return 0;
}
