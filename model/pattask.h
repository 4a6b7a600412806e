// The base of every undoable task that changes whole patterns of a project: the
// patterns the task works on, the pattern list they come from, and an off-screen picture
// of the view without them, so that a drag only redraws the moving outlines.
#pragma once

#include <memory>

#include "model/patternlist.h"
#include "model/task.h"
#include "platform/dc.h"
#include "platform/types.h"

// The view's off-screen bitmap object (model/viewbase.h). The picture itself lives in
// the memory context CDC::CreateCompatibleDC makes, so a task only carries it along.
class CBitmap;
class ColorDC;
class EPattern;

class PatTask : public CTask {
  DECLARE_DYNAMIC(PatTask)
 public:
  // Cursor resources the pattern tasks show.
  static constexpr int CURSOR_MOVE = 155;
  static constexpr int CURSOR_ROTATE = 163;

  // The working list starts empty; source and bitmap are not owned. dc may be null for
  // tasks that draw nothing.
  PatTask(ColorDC* dc, PatternList* source, UINT mode, CBitmap* bitmap);
  // Empties the working list without deleting any pattern.
  ~PatTask() override;

  // True when the working list is not empty.
  bool Confirm() override;
  void InitTask() override {}
  void ShiftGears(bool fast) override;

  // Virtual operations added, in slot order.
  virtual void BkgndDCDestroy();
  // Draws the source list without the working patterns into a picture of the client
  // area of the window holding the mouse capture. Without a capture window or a device
  // context there is no picture, and BkgndDCUpdate only draws the patterns again.
  virtual void BkgndDCMake();
  // Takes the working patterns off the screen.
  virtual void BkgndDCUpdate();
  // out: the selected patterns of the source list move to the working list, in order.
  // !out: the working patterns go back to the head of the source list, in order, and
  // stay in the working list as well.
  virtual void TransferList(bool out);

  PatternList& GetWorkingList() { return m_WorkList; }
  const PatternList& GetWorkingList() const { return m_WorkList; }
  PatternList* GetSourceList() const { return m_pSourceList; }
  bool HasBkgndDC() const { return m_pBkgndDC != nullptr; }
  CDC* GetBkgndDC() const { return m_pBkgndDC.get(); }

 protected:
  // Appends every selected pattern of the source list to the working list, in order.
  void AddSelectedToWorkList();
  // Erasing mode and the pattern drawn (so taken away), or drawing mode and drawn.
  void ErasePattern(EPattern* p);
  void DrawPattern(EPattern* p);
  // Drawing mode and every working pattern drawn.
  void ShowWorkList();

  bool m_bTransferred = false;
  PatternList m_WorkList;        // does not own its patterns
  PatternList* m_pSourceList;    // not owned
  std::unique_ptr<CDC> m_pBkgndDC;  // the background picture, or none
  CBitmap* m_pBkgndBitmap;       // the view's; forgotten by BkgndDCDestroy
};
