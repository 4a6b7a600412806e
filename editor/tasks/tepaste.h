// Pastes the editor's clipboard: the elements the view read from it come in selected,
// an inch up and to the right of where they were copied, and the view is asked to copy
// them (the copy command posted to its window), so that the next paste lands another
// inch further on.
//
// The view reads the clipboard and hands the elements over at construction; the task
// owns them until they are in the pattern, and again while its undo holds them out.
#pragma once

#include "editor/temodify.h"
#include "entities/entitylist.h"

class CWnd;

class TEPaste : public TEModify {
  DECLARE_DYNAMIC(TEPaste)
 public:
  static constexpr int ID = 57637;
  // The copy command the view's window is sent.
  static constexpr UINT ID_EDIT_COPY = 57634;

  // scrap: the elements on the clipboard, taken over (the list is left empty); view:
  // the window that copies the selection to the clipboard (may be null).
  TEPaste(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
          CEntityList& scrap, CWnd* view);
  ~TEPaste() override;

  // Pasting needs no selection.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Paste"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // How far the pasted elements lie from where they were copied, inches.
  static constexpr double SHIFT = 1.0;

 private:
  CEntityList m_Scrap;  // not yet pasted
  CWnd* m_pView;
  bool m_bStepped = false;
};
