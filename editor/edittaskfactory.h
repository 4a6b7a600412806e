// Where the editor's tools and command manager get the tasks of the modifying
// families (moves and turns, the seam and point edits, the event-path commands): one
// switch from the id that starts a task to the task, so that a task that joins the
// editor is one case there and one row in the command table. An id without a case has
// no task in this build; its command stays disabled and its tool gesture does nothing.
#pragma once

#include "geometry/point2d.h"
#include "platform/types.h"

class CEditorView;
class CEntityList;
class CTask;
class ColorDC;
class EditTask;
class EPattern;

// What a task made by id is given: the view's context, the mode word, and the values
// its command or gesture brings (an increment, a width, a kind).
struct EditTaskArgs {
  ColorDC* dc = nullptr;
  UINT mode = 0;
  EPattern* pattern = nullptr;
  CEntityList* originals = nullptr;
  CPoint press;
  CEditorView* view = nullptr;
  point2d value;
  double number = 0;
  int kind = 0;
  CEntityList* elements = nullptr;
};

class EditTaskFactory {
 public:
  // Tasks named by the gesture or command that starts them.
  static constexpr UINT MOVE = 32801;          // left drag of the select tools
  static constexpr UINT ROTATE = 32802;        // right drag of the select tool
  static constexpr UINT MOVE_PROP = 33666;     // left drag of the alternative selector
  static constexpr UINT MOVE_INC = 32922;      // the arrow keys and Move Increment
  static constexpr UINT SEAM_CORNER = 33667;   // right click of the seam-end tool
  static constexpr UINT SET_ORIGIN = 32979;
  static constexpr UINT RESIZE_FONT = 33677;   // a handle drag of the font tool
  static constexpr UINT EDIT_NOTCHES = 33023;
  static constexpr UINT FONT_ELEMENT = 0x10000 + 14;  // the attribute bar of a font element

  virtual ~EditTaskFactory() = default;

  // The task for id, or null when this build has none.
  virtual EditTask* Make(UINT id, const EditTaskArgs& args);
  // A running task takes the new value of its command (the arrow keys' growing
  // increment); false when it has no such value.
  virtual bool Update(CTask* task, UINT id, const EditTaskArgs& args);
  // Whether Make has a task for id.
  bool Has(UINT id);

  // The factory in force; tests put one of their own in (null goes back to the
  // editor's).
  static EditTaskFactory& Current();
  static void Install(EditTaskFactory* factory);
};
