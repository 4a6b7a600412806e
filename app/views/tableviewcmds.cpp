// The table view's menu commands and their enabling: undo and redo, the clipboard,
// duplicate, group, the move modes, turns, flips and alignment, bump lines, error
// display, quick nest, editing a copy's pattern, and the Material and Table menus.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/mainfrm.h"
#include "app/marker/clippayload.h"
#include "app/marker/copytasks.h"
#include "app/marker/nestsettings.h"
#include "app/marker/tcautonest.h"
#include "app/marker/tcrotate.h"
#include "app/marker/viewtasks.h"
#include "app/markerui/duplicatecopydlg.h"
#include "app/quillomar.h"
#include "app/views/materialbar.h"
#include "app/views/materialview.h"
#include "app/views/sharedhistory.h"
#include "app/views/stripids.h"
#include "app/views/tablemenus.h"
#include "controls/angles.h"
#include "controls/copydupdlg.h"
#include "controls/framebases.h"
#include "controls/transformdlgs.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/qt/menu.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"

// Ranges rest on the numeric order of the command IDs, so renumbering a resource can drop a
// command from its handler. OnRotate also answers the mirror IDs, which reach it only while they
// lie between ID_ROTATE_MINUS45 and ID_ROTATE_INC. The Material and Table pop-ups are rebuilt from
// the update handlers of two fixed items, ID_MATERIAL_LIBRARY and ID_EFFICIENCY; without those
// items in the menus the entries would not be refreshed.
BEGIN_MESSAGE_MAP(MaterialView, CProjectView)
  ON_MESSAGE(WM_CHANGE_COLOR, OnChangeColor)
  ON_MESSAGE(WM_SELECT_MATERIAL, OnSelectMaterial)
  ON_MESSAGE(WM_SELECT_TABLE, OnSelectTable)
  ON_MESSAGE(WM_EDITOR_CLOSED, OnEditorClosed)
  ON_MESSAGE(WM_GRADE_CLOSED, OnGradeClosed)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
  ON_MESSAGE(WM_HSCROLL, OnScrolled)

  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
  ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
  ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE, OnUpdateNeedsSelection)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedsSelection)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedsSelection)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_COMMAND(ID_DUPLICATE, OnDuplicate)
  ON_UPDATE_COMMAND_UI(ID_DUPLICATE, OnUpdateNeedsSelection)
  ON_COMMAND(MaterialView::ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_SELECT_ALL, OnUpdateAlways)
  ON_COMMAND(MaterialView::ID_GROUP, OnGroup)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_GROUP, OnUpdateGroup)
  ON_COMMAND(MaterialView::ID_UNGROUP, OnUngroup)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_UNGROUP, OnUpdateGroup)
  ON_COMMAND(ID_EDIT_PATTERN, OnEditPat)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PATTERN, OnUpdateEditPat)
  ON_COMMAND_RANGE(ID_MOVE_FREELY, ID_CONSTRAIN, OnMode)
  ON_COMMAND_RANGE(ID_SNAP_TO_SPOT, ID_SNAP_TO_SPOT, OnMode)
  ON_UPDATE_COMMAND_UI_RANGE(ID_MOVE_FREELY, ID_DIRECTED_NESTLE, OnUpdateMode)
  ON_UPDATE_COMMAND_UI(ID_CONSTRAIN, OnUpdateConstrain)
  ON_UPDATE_COMMAND_UI(ID_SNAP_TO_SPOT, OnUpdateMode)
  ON_COMMAND_RANGE(ID_SNAP_HORZ_STRIPE, ID_SNAP_VERT_STRIPE, OnStripe)
  ON_UPDATE_COMMAND_UI_RANGE(ID_SNAP_HORZ_STRIPE, ID_SNAP_VERT_STRIPE, OnUpdateStripe)
  ON_COMMAND(ID_ROTATE_ZERO, OnRotateZero)
  ON_UPDATE_COMMAND_UI(ID_ROTATE_ZERO, OnUpdateNeedsSelection)
  ON_COMMAND_RANGE(ID_ROTATE_MINUS45, ID_ROTATE_INC, OnRotate)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ROTATE_MINUS45, ID_ROTATE_INC, OnUpdateNeedsSelection)
  ON_COMMAND_RANGE(ID_INVERT_HORZ, ID_INVERT_VERT, OnFlip)
  ON_UPDATE_COMMAND_UI_RANGE(ID_INVERT_HORZ, ID_INVERT_VERT, OnUpdateNeedsSelection)
  ON_COMMAND_RANGE(ID_ALIGN_BY_ENTITY_1, ID_ALIGN_BY_ENTITY_2, OnAlign)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_BY_ENTITY_1, ID_ALIGN_BY_ENTITY_2, OnUpdateAlign)
  ON_COMMAND(ID_FLIP_TABLE, OnFlipTable)
  ON_UPDATE_COMMAND_UI(ID_FLIP_TABLE, OnUpdateFlipTable)
  ON_COMMAND(MaterialView::ID_INSERT_BUMP_LINE, OnInsertBumpLine)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_INSERT_BUMP_LINE, OnUpdateInsertBumpLine)
  ON_COMMAND(MaterialView::ID_SHOW_OVERLAP, OnShowOverlap)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_SHOW_OVERLAP, OnUpdateAlways)
  ON_COMMAND(MaterialView::ID_SHOW_OUT_OF_BOUNDS, OnShowOutOfBounds)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_SHOW_OUT_OF_BOUNDS, OnUpdateAlways)
  ON_COMMAND(ID_QUICK_NEST, OnQuickNest)
  ON_UPDATE_COMMAND_UI(ID_QUICK_NEST, OnUpdateQuickNest)
  ON_UPDATE_COMMAND_UI(ID_MATERIAL_LIBRARY, OnUpdateMaterialMenu)
  ON_UPDATE_COMMAND_UI(ID_EFFICIENCY, OnUpdateTableMenu)
  ON_COMMAND_RANGE(MaterialView::ID_MATERIAL_FIRST, MaterialView::ID_MATERIAL_LAST, OnMaterialEntry)
  ON_COMMAND_RANGE(MaterialView::ID_TABLE_FIRST, MaterialView::ID_TABLE_LAST, OnTableEntry)
  ON_COMMAND(MaterialView::ID_MORE_MATERIALS, OnMoreMaterials)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_MORE_MATERIALS, OnUpdateMoreMaterials)
  ON_COMMAND(MaterialView::ID_MORE_TABLES, OnMoreTables)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_MORE_TABLES, OnUpdateMoreTables)
  ON_UPDATE_COMMAND_UI_RANGE(MaterialView::ID_MOVE_PAD_FIRST, MaterialView::ID_MOVE_PAD_LAST, OnUpdateNeedsSelection)
  ON_COMMAND(MaterialView::ID_MEASURE, OnNothing)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_SCALE_SELECTION, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_MEASURE, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(ID_REVOLVER, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_STARS, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(MaterialView::ID_PANE_ROTATION, OnUpdatePaneRotation)
  ON_UPDATE_COMMAND_UI(ID_PANE_NEST_LENGTH, OnUpdatePaneNestLength)
  ON_UPDATE_COMMAND_UI(ID_PANE_EFFICIENCY, OnUpdatePaneEfficiency)
END_MESSAGE_MAP()

namespace {

using angles::kDegToRad;
using angles::kRadToDeg;

// The stored turns of the fixed rotation commands, -45 to 180 degrees.
double FixedTurn(UINT id) {
  // Radians. The quarter-pi values are about 3e-14 larger in size than the closest double, and the
  // larger turns are off in proportion, so an angle built from them should be compared with a
  // tolerance. Other IDs give 0, which OnRotate replaces for the mirrors and the incremental turn.
  switch (id) {
    case ID_ROTATE_MINUS45: return -0.7853981633974801;
    case ID_ROTATE_PLUS45: return 0.7853981633974801;
    case ID_ROTATE_PLUS90: return 1.5707963267949603;
    case ID_ROTATE_MINUS90: return -1.5707963267949603;
    case ID_ROTATE_180: return 3.1415926535899206;
    default: return 0.0;
  }
}

// No table counts as an empty selection, so callers need no null check of their own.
int SelectedOn(const CTable* table) { return table ? table->CountSel() : 0; }

}  // namespace

// Enabling

void MaterialView::OnUpdateNeedsSelection(CCmdUI* ui) { ui->Enable(SelectedOn(GetCurTable()) > 0); }
void MaterialView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
void MaterialView::OnUpdateNever(CCmdUI* ui) { ui->Enable(FALSE); }
// Serves both group and ungroup, which need at least two selected copies.
void MaterialView::OnUpdateGroup(CCmdUI* ui) { ui->Enable(SelectedOn(GetCurTable()) > 1); }

// Undo and redo

void MaterialView::OnEditUndo() {
  // Declared before the task manager is used and kept until the method returns, so it spans the
  // undo and the refreshing after it.
  SharedHistory shared(m_TaskManager);
  m_TaskManager.Undo(GetKestromDoc());
  TableChanged();
  RedrawOtherPanes();
  PostSize();
}

void MaterialView::OnEditRedo() {
  SharedHistory shared(m_TaskManager);
  m_TaskManager.Redo(GetKestromDoc());
  TableChanged();
  RedrawOtherPanes();
  PostSize();
}

void MaterialView::OnUpdateEditUndo(CCmdUI* ui) {
  // The history may be the strip's now.
  CTaskManager& history = sharedhistory::Holder(m_TaskManager);
  // State and description come from the same history, so the item cannot be enabled for one
  // history and named after another.
  ui->Enable(history.CanUndo());
  const CString name = history.GetUndoDescription();
  // The whole title is made anew on each update, accelerator included, since SetText replaces it:
  // a description of "Paste" gives "&Undo Paste" before the tab. An empty description falls back
  // to the plain title.
  ui->SetText(name.IsEmpty() ? CString("&Undo\tCtrl-Z") : "&Undo " + name + "\tCtrl-Z");
}

void MaterialView::OnUpdateEditRedo(CCmdUI* ui) {
  CTaskManager& history = sharedhistory::Holder(m_TaskManager);
  ui->Enable(history.CanRedo());
  const CString name = history.GetRedoDescription();
  ui->SetText(name.IsEmpty() ? CString("&Redo\tCtrl-Y") : "&Redo " + name + "\tCtrl-Y");
}

// Delete, clipboard

void MaterialView::OnEditDelete() {
  CTable* table = GetCurTable();
  if (!table) return;
  // A selected bump line comes before any selected copies: it alone is removed and the copies
  // stay. It is taken straight off the table and not through a task.
  if (const int bump = table->GetSelectedBumpLine(); bump >= 0) {
    table->RemoveBumpLine(bump);
    // Clears only the mode that is shown, so the items served by OnUpdateMode lose their check
    // while m_nCurrentMode keeps its value.
    m_nShownMode = 0;
    if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
    return;
  }
  if (SelectedOn(table) == 0) return;
  // In these handlers PrepareAt comes before anything that is handed m_DC, whether a task or a
  // call on the table. Keep that order in a new command.
  PrepareAt(GetHost().GetCursorPos());
  RunOnce(new TCDelete(&m_DC, table));
  RedrawOtherPanes();
}

void MaterialView::OnEditCopy() {
  CKestromDoc* doc = GetKestromDoc();
  CTable* table = GetCurTable();
  // With nothing selected the method leaves before the clipboard is touched, so its earlier
  // contents remain.
  if (!doc || !table || SelectedOn(table) == 0) return;
  CCopyList selected;
  table->GetSelectedCopies(&selected);
  CString error;
  if (!PutCopiesOnClipboard(selected, &doc->m_Project.m_Patterns, doc, &error))
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

void MaterialView::OnEditCut() {
  // The copy has to come first, as it reads the selection that the delete takes off the table.
  OnEditCopy();
  OnEditDelete();
}

void MaterialView::OnUpdateEditPaste(CCmdUI* ui) {
  // Looks only at the format on offer. Whether the data can be read is found out in OnEditPaste.
  ui->Enable(platform::Clipboard().IsFormatAvailable(CopiesFormat()));
}

void MaterialView::OnEditPaste() {
  CKestromDoc* doc = GetKestromDoc();
  Material* material = GetCurMaterial();
  CTable* table = GetCurTable();
  if (!doc || !material || !table) return;
  ReadSettings();
  CCopyList loaded;
  CString error;
  // A failure with an error text is reported; one with an empty text ends the paste silently. Both
  // leave the table and its selection as they were.
  if (!ReadCopies(ClipboardPayload(), &doc->m_Project.m_Patterns, loaded, &error)) {
    if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The copies get the colour of the current material, whichever material they were copied from.
  // What is passed is the address of the material's own colour, not a temporary.
  for (POSITION pos = loaded.GetHeadPosition(); pos;) loaded.GetNextCopy(pos)->SetColor(&material->m_Color);
  PrepareAt(GetHost().GetCursorPos());
  // Clears the old selection first, so that the OnEditCopy at the end does not pick up copies that
  // were selected before the paste.
  table->Deselect(m_DC);
  // Both counts are taken before the task runs, because the table's list grows and the loaded list
  // is emptied afterwards.
  const int count = loaded.GetCount();
  const int before = table->GetCopyList().GetCount();
  // The task takes the copies: those it leaves out for their quota are its own.
  RunOnce(new TCPaste(&m_DC, table, material, &loaded, s_DupOffset));
  loaded.RemoveAll();
  // What was loaded less what the table gained. With 5 copies loaded and the table going from 12
  // to 15, 5 - (15 - 12) leaves 2 to report.
  const int left = count - (table->GetCopyList().GetCount() - before);
  if (left != 0) {
    CString text;
    if (left == 1) text.Format("%d Copy was not pasted because the copy quota has been met", left);
    else text.Format("%d Copies were not pasted because the copy quota has been met", left);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
  }
  RunningToPlaced();
  // The pasted copies, now selected, go back to the clipboard: the next paste steps on.
  OnEditCopy();
}

// Duplicate

void MaterialView::RunningToPlaced() {
  CTable* table = GetCurTable();
  if (!table) return;
  // Goes over the whole table and not just the selection. A pattern with several copies here is
  // handled once per copy, so SetRunningToPlaced has to bear being repeated; copies without a
  // pattern are passed over.
  for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;)
    if (EPattern* p = table->GetCopyList().GetNextCopy(pos)->GetPattern()) SetRunningToPlaced(p);
}

bool MaterialView::AskOverflow() const {
  // Anything but Yes stops the command, and the callers ask before they start a task, so a refusal
  // leaves the table unchanged.
  return AfxMessageBox("Warning: Copies will overflow the table or material dimensions!\n"
                       "                   Do you wish to continue?",
                       MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void MaterialView::OnDuplicate() {
  Material* material = GetCurMaterial();
  CTable* table = GetCurTable();
  if (!material || !table || SelectedOn(table) == 0) return;
  // Returns nothing, so the steps below also run after a cancelled dialog; they only bring the
  // counts up to date.
  Duplicate(table, material);
  RunningToPlaced();
  const EPattern* strip = GetKestromDoc() ? GetKestromDoc()->m_Project.GetCurPattern() : nullptr;
  bool onTable = false;
  for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos && strip && !onTable;)
    onTable = table->GetCopyList().GetNextCopy(pos)->GetPattern() == strip;
  // The strip's count is refreshed only when its current pattern has a copy on this table. The
  // search stops at the first one found.
  if (onTable) ShowStripPatternCount();
}

void MaterialView::Duplicate(CTable* table, Material* material) {
  // Comes before the first use of s_DupOffset and m_bShowDupDlg, which decide below whether a
  // dialog opens and what it offers.
  ReadSettings();
  CCopyList selected;
  table->GetSelectedCopies(&selected);
  const int n = selected.GetCount();
  const double width = material->m_Width;
  const double working = CTable::TableLength;
  point2d min, max;
  // The dialog shows what is left of a quota that is reached, enforced or not.
  auto quotaMet = [](const EPattern* p) { return p && p->GetCopyList().GetCount() >= p->GetCopiesDue(); };
  // A single copy gets the dialog that can also fill rows and columns; several copies get one for
  // the offset alone. Either opens when the user's preset asks for it or a quota is met. Otherwise
  // the stored offset is used at once.
  if (n == 1) {
    Copy* copy = selected.GetCopyAt(selected.GetHeadPosition());
    EPattern* p = copy->GetPattern();
    if (m_bShowDupDlg || quotaMet(p)) {
      CDuplicateCopyDlgData data;
      data.xFactor = s_DupOffset.x;
      data.yFactor = s_DupOffset.y;
      data.copiesToMeetQuota = p ? p->GetCopiesDue() - p->GetCopiesMade() : 0;
      data.quotaEnforced = p ? p->GetDoNotExceed() : 0;
      data.unitName = CTaskManager::Units.AbbrUnitName();
      data.showPreset = m_bShowDupDlg ? 1 : 0;
      // Cancel leaves before anything is stored, so the preset and the offset keep their values.
      if (!CDuplicateCopyDlg::Ask(GetViewWnd(), data)) return;
      m_bShowDupDlg = data.showPreset != 0;
      // The preset is stored even when the dialog opened only because of the quota, so ticking it
      // there brings the dialog back for later duplicates.
      WriteProfileInt(LoadStringRes(IDS_SECTION_USER), LoadStringRes(IDS_KEY_SHOW_DUP_DLG), data.showPreset);
      if (data.fillArray) {
        const double spacing = NestInterCopySpacing;
        copy->MinMaxPts(min, max);
        // The pitch from one copy to the next: the copy's extent plus the nesting gap. A copy 10
        // by 4 with a gap of 0.5 steps 10.5 along x and 4.5 along y.
        const point2d step(max.x - min.x + spacing, max.y - min.y + spacing);
        // The copy itself fills the first row and column, hence the minus one. Rows go down
        // towards -width and columns towards the table's end. With a width of 60, a lowest point
        // of -20 and a step of 10.5, the room is 40: four rows need 31.5 and fit, five need 42 and
        // bring up the question.
        if ((data.rows - 1) * step.y > width + min.y || (data.columns - 1) * step.x > working - max.x)
          if (!AskOverflow()) return;
        PrepareAt(GetHost().GetCursorPos());
        RunOnce(new TCStepEach(&m_DC, table, material, step, data.rows, data.columns));
        // The array is finished here. The dialog's offset is neither stored nor used for it.
        return;
      }
      const point2d offset(data.xFactor, data.yFactor);
      // Written only when it differs, so accepting the dialog unchanged causes no write.
      if (offset != s_DupOffset) {
        s_DupOffset = offset;
        WriteDupOffset();
      }
    }
    copy->MinMaxPts(min, max);
  } else {
    bool met = false;
    // One pattern with its quota met is enough to open the dialog for the whole selection.
    for (POSITION pos = selected.GetHeadPosition(); pos;) met = met || quotaMet(selected.GetNextCopy(pos)->GetPattern());
    if (m_bShowDupDlg || met) {
      CopyDupValues values;
      values.offset = s_DupOffset;
      values.showDialog = m_bShowDupDlg ? 1 : 0;
      values.unitName = CTaskManager::Units.AbbrUnitName();
      values.caption = "Duplicate Copies";
      values.checkText = "Display Offset dialog";
      values.okText = "&Duplicate";
      // MakeCopyDupSource returns a callable that is invoked at once. It fills in values, and a
      // false result ends the command with nothing stored.
      if (!MakeCopyDupSource(GetViewWnd())(&table->GetCopyList(), values)) return;
      m_bShowDupDlg = values.showDialog != 0;
      WriteProfileInt(LoadStringRes(IDS_SECTION_USER), LoadStringRes(IDS_KEY_SHOW_DUP_DLG), values.showDialog);
      if (values.offset != s_DupOffset) {
        s_DupOffset = values.offset;
        WriteDupOffset();
      }
    }
    table->MinMaxPts(min, max, false);
  }
  // Room left beyond the bounds, along the offset's direction (y runs down to -width).
  const double along = s_DupOffset.x > 0 ? working - max.x : min.x;
  // With a width of 60 and bounds from -50 to -30, an offset of -2 has 60 - 50 = 10 left below,
  // and one of +2 has 30 left above. A zero offset is measured against the lower side, and the
  // test then asks only if the bounds already lie outside.
  const double across = s_DupOffset.y > 0 ? -max.y : width + min.y;
  if (across < std::fabs(s_DupOffset.y) || along < std::fabs(s_DupOffset.x))
    if (!AskOverflow()) return;
  // Done before the task starts; OnDuplicate does it again afterwards, when the new copies are on
  // the table.
  RunningToPlaced();
  PrepareAt(GetHost().GetCursorPos());
  RunOnce(new TCDuplicate(&m_DC, table, material, s_DupOffset));
}

// Selection and groups

void MaterialView::OnSelectAll() {
  CTable* table = GetCurTable();
  if (!table) return;
  PrepareAt(GetHost().GetCursorPos());
  // Holding Shift passes 4 in place of 0 to SelectAll. Its result tells whether the selection
  // changed, and only then is the whole window painted again; Refresh runs in both cases.
  const bool changed = table->SelectAll(m_DC, GetHost().IsKeyDown(VK_SHIFT) ? 4u : 0u) != 0;
  Refresh(false);
  if (changed)
    if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
}

void MaterialView::OnGroup() {
  if (CTable* table = GetCurTable(); table && SelectedOn(table) > 1) {
    GroupSelectedCopies(*table);
    TableChanged();
    // Grouping goes straight to the table and not through a task, so the document is marked as
    // modified here by hand.
    if (CKestromDoc* doc = GetKestromDoc()) doc->SetModifiedFlag(TRUE);
    if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
  }
}

void MaterialView::OnUngroup() {
  if (CTable* table = GetCurTable(); table && SelectedOn(table) > 1) {
    UngroupSelectedCopies(*table);
    TableChanged();
    if (CKestromDoc* doc = GetKestromDoc()) doc->SetModifiedFlag(TRUE);
    if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
  }
}

// Edit Pattern

void MaterialView::OnUpdateEditPat(CCmdUI* ui) {
  // Only with the pattern editor built in.
  const CQuillomarApp* app = CQuillomarApp::Get();
  // The template and its view class must exist, and the frame class must be registered under its
  // name; a program built without the editor fails one of these and the item stays grey.
  const bool editor = app && app->m_pEditorTemplate && app->m_pEditorTemplate->GetViewClass() &&
                      CRuntimeClass::FromName("CEditorFrame");
  ui->Enable(editor && SelectedOn(GetCurTable()) == 1);
}

void MaterialView::OnEditPat() {
  CQuillomarApp* app = CQuillomarApp::Get();
  CKestromDoc* doc = GetKestromDoc();
  CTable* table = GetCurTable();
  if (!app || !doc || !table || !app->m_pEditorTemplate || !app->m_pEditorTemplate->GetViewClass()) return;
  Copy* last = nullptr;
  // There is no early exit, so the last selected copy in list order would win. The item is enabled
  // for exactly one selected copy, so normally there is no choice to make.
  for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;)
    if (Copy* c = table->GetCopyList().GetNextCopy(pos); c->IsSelected()) last = c;
  EPattern* pattern = last ? last->GetPattern() : nullptr;
  // Does not start while another task is under way, since this command begins a task of its own.
  if (!pattern || m_TaskManager.IsInTask()) return;
  CWnd* frameWnd = GetViewWnd() ? GetViewWnd()->GetParentFrame() : nullptr;
  // The state is read from the active child window before the new frame is created, so the flag is
  // already set while that frame is being made.
  if (CMainFrame* main = Main()) {
    BOOL maximised = FALSE;
    main->MDIGetActive(&maximised);
    app->m_bMDIMaximized = maximised != 0;
  }
  CWnd* frame = app->m_pEditorTemplate->CreateNewFrame(doc, frameWnd);
  // Up to here the document and the task manager are untouched, so a frame that cannot be created
  // leaves no half-begun edit.
  if (!frame) return;
  if (auto* editor = dynamic_cast<KRChildFrame*>(frame)) editor->m_nMode = 2;
  // The pattern to replace and the task are both in place before InitialUpdateFrame, so views that
  // are initialised there find them ready.
  doc->m_pPatternToReplace = pattern;
  CPoint at = m_CurPt;
  // Begun with BeginTask and not RunOnce, because the editing goes on in the new window after this
  // method has returned.
  m_TaskManager.BeginTask(new CEditPatternTask(doc, pattern), at);
  app->m_pEditorTemplate->InitialUpdateFrame(frame, doc, TRUE);
  doc->ApplyToAllAttachedViews(WM_EDITOR_OPENED);
  if (CMainFrame* main = Main(); main && main->GetMenu()) {
    app->m_DllFuncs.GetEditMenus(main->GetMenu());
    // A window does not repaint its menu bar when the menu is altered, so the change has to be
    // drawn explicitly.
    main->DrawMenuBar();
  }
}

// Move modes and stripes

void MaterialView::OnMode(UINT id) { m_nCurrentMode = m_nShownMode = id; }

void MaterialView::OnUpdateMode(CCmdUI* ui) {
  // Directed nestling checks two items, its own and ID_NESTLE. Every other mode checks only the
  // item with its ID.
  const bool on = m_nShownMode == ui->m_nID || (ui->m_nID == ID_NESTLE && m_nShownMode == ID_DIRECTED_NESTLE);
  ui->Enable(TRUE);
  ui->SetCheck(on ? 1 : 0);
}

void MaterialView::OnStripe(UINT id) {
  // Each stripe direction toggles by itself, so both, one or neither may be on.
  if (id == ID_SNAP_HORZ_STRIPE) m_bSnapHorz = !m_bSnapHorz;
  else m_bSnapVert = !m_bSnapVert;
}

void MaterialView::OnUpdateStripe(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck((ui->m_nID == ID_SNAP_HORZ_STRIPE ? m_bSnapHorz : m_bSnapVert) ? 1 : 0);
}

// Turns, flips, alignment

void MaterialView::OnRotateZero() {
  CTable* table = GetCurTable();
  if (!table || SelectedOn(table) == 0) return;
  PrepareAt(GetHost().GetCursorPos());
  RunOnce(new TCRotateZero(&m_DC, table));
}

void MaterialView::OnRotate(UINT id) {
  ReadSettings();
  double rads = FixedTurn(id);
  // These three commands share the stored angle and may ask for it; the fixed turns skip this
  // block and keep the value from FixedTurn. With the dialog switched off, all three use the
  // stored angle as it is.
  if (id == ID_MIRROR_HORZ || id == ID_MIRROR_VERT || id == ID_ROTATE_INC) {
    const double before = m_dIncAngle;
    rads = before;
    if (m_bShowRotateDlg) {
      CRotateDlg dlg(GetViewWnd());
      dlg.m_dDegrees = m_dIncAngle * kRadToDeg;
      dlg.m_bShowPreset = m_bShowRotateDlg ? 1 : 0;
      if (dlg.DoModal() != IDOK) return;
      m_bShowRotateDlg = dlg.m_bShowPreset != 0;
      WriteProfileInt(LoadStringRes(IDS_SECTION_USER), LoadStringRes(IDS_KEY_SHOW_ROT_DLG), dlg.m_bShowPreset);
      // The main frame holds a flag of its own for this dialog, so it is kept in step with the
      // view's.
      if (CMainFrame* main = Main()) main->m_bShowIncRotateDlg = m_bShowRotateDlg;
      const double chosen = dlg.m_dDegrees * kDegToRad;
      // Compared in degrees with a tolerance, since an angle taken from radians to degrees and
      // back may differ in its last digits. An exact test could take an untouched field for a new
      // angle and write it to the settings.
      if (std::fabs(dlg.m_dDegrees - before * kRadToDeg) > 1e-9) {
        m_dIncAngle = chosen;
        WriteIncAngle();
      }
      // Only the incremental turn takes the new angle now; the mirrors take it next time.
      if (id == ID_ROTATE_INC) rads = m_dIncAngle;
    }
  }
  Material* material = GetCurMaterial();
  CTable* table = GetCurTable();
  // Tested only after the dialog, so an angle or preset accepted with nothing selected is still
  // stored, though nothing turns.
  if (!table || SelectedOn(table) == 0) return;
  PrepareAt(GetHost().GetCursorPos());
  // Without a material the width falls back to CTable::MaterialWidth. The command ID goes along
  // with the angle, as the angle alone does not tell a mirror from a turn.
  RunOnce(new TCRotateInc(&m_DC, &table->GetCopyList(), material ? material->m_Width : CTable::MaterialWidth,
                          CTable::TableLength, id, table, &m_Background, material, rads));
}

void MaterialView::OnFlip(UINT id) {
  CTable* table = GetCurTable();
  if (!table || SelectedOn(table) == 0) return;
  PrepareAt(GetHost().GetCursorPos());
  // Sets the current point to the press point, so the task starts with no distance between the
  // two.
  m_CurPt = m_PressPt;
  RunOnce(new TCFlip(&m_DC, table, id == ID_INVERT_HORZ));
}

void MaterialView::OnUpdateAlign(CCmdUI* ui) {
  CTable* table = GetCurTable();
  // Needs a current copy as well as a selection. A single selected copy whose pattern has a
  // rotation constraint then disables the command for the whole selection; copies without a
  // pattern do not count against it.
  bool on = table && GetCurrentCopy() && SelectedOn(table) > 0;
  for (POSITION pos = table && on ? table->GetCopyList().GetHeadPosition() : nullptr; pos;) {
    const Copy* c = table->GetCopyList().GetNextCopy(pos);
    if (c->IsSelected() && c->GetPattern() && c->GetPattern()->GetRotConstraint() != 0) on = false;
  }
  ui->Enable(on);
}

void MaterialView::OnAlign(UINT id) {
  CTable* table = GetCurTable();
  if (!table || SelectedOn(table) == 0) return;
  PrepareAt(GetHost().GetCursorPos());
  RunOnce(new TCAlign(&m_DC, table, GetCurMaterial(), id));
}

void MaterialView::OnFlipTable() {
  CTable* table = GetCurTable();
  // Acts on the whole table, so it asks for copies and not for a selection.
  if (!table || table->GetCopyList().GetCount() == 0) return;
  PrepareAt(GetHost().GetCursorPos());
  RunOnce(new TCFlipTable(&m_DC, table));
  // A null sender leaves no view out, so this one is updated along with the others.
  if (CKestromDoc* doc = GetKestromDoc()) doc->UpdateAllViews(nullptr);
  RedrawOtherPanes();
}

void MaterialView::OnUpdateFlipTable(CCmdUI* ui) {
  const CTable* table = GetCurTable();
  ui->Enable(table && table->GetCopyList().GetCount() > 0);
}

// Bump lines and errors

void MaterialView::OnInsertBumpLine() {
  CTable* table = GetCurTable();
  if (!table) return;
  PrepareAt(GetHost().GetCursorPos());
  table->InsertBumpLine(m_DC);
  Refresh(false);
}

void MaterialView::OnUpdateInsertBumpLine(CCmdUI* ui) {
  CTable* table = GetCurTable();
  // Needs copies that reach beyond x = 0, not merely a table with entries in its list.
  ui->Enable(table && table->GetCopyList().GetCount() > 0 && table->GetTableMaxPt().x > 0);
}

void MaterialView::OnShowOverlap() {
  CTable* table = GetCurTable();
  if (!table) return;
  // Of the first two arguments, the first asks for copies out of bounds and the second for
  // overlaps, as this call and the one in OnShowOutOfBounds show. The overlap check updates the
  // document's views; the other repaints only this window.
  table->CheckErrors(0, 1, m_Tfm);
  if (CKestromDoc* doc = GetKestromDoc()) doc->UpdateAllViews(nullptr);
}

void MaterialView::OnShowOutOfBounds() {
  CTable* table = GetCurTable();
  if (!table) return;
  table->CheckErrors(1, 0, m_Tfm);
  if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
}

// Quick nest

void MaterialView::OnUpdateQuickNest(CCmdUI* ui) {
  CKestromDoc* doc = GetKestromDoc();
  // Counts the patterns selected in the project, not the copies selected on the table, as nesting
  // places new copies of patterns.
  ui->Enable(doc && doc->m_Project.CountSel() > 0);
}

void MaterialView::OnQuickNest() {
  CKestromDoc* doc = GetKestromDoc();
  Material* material = GetCurMaterial();
  CTable* table = GetCurTable();
  if (!doc || !material || !table) return;
  std::vector<EPattern*> chosen;
  int selected = 0;
  for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos);
    if (!p->IsSelected()) continue;
    ++selected;
    // Only an enforced quota that is met keeps a pattern out. With three patterns selected and one
    // of them enforced at 4 of 4, two are chosen, the question appears, and Yes nests those two.
    if (!p->GetDoNotExceed() || p->GetCopyList().GetCount() < p->GetCopiesDue()) chosen.push_back(p);
  }
  if (static_cast<int>(chosen.size()) < selected &&
      AfxMessageBox("One or more of the selected patterns' copy quota has been met. Continue Nesting?",
                    MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return;
  // If each selected pattern was kept out, even a Yes leaves nothing to nest.
  if (chosen.empty()) return;
  // Widest across the material first; equal ones keep their order.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](EPattern* a, EPattern* b) { return TCAutoNest::Height(a) > TCAutoNest::Height(b); });
  PrepareAt(GetHost().GetCursorPos());
  RunOnce(new TCAutoNest(&m_DC, material, table, chosen));
  RedrawOtherPanes();
}

// Material and Table menus

void MaterialView::OnUpdateMaterialMenu(CCmdUI* ui) {
  // Enabled before the menu changes under the item.
  ui->Enable(TRUE);
  CMainFrame* main = Main();
  CKestromDoc* doc = GetKestromDoc();
  // The pop-up is found by its title, so changing that title in the resource without changing it
  // here would stop the rebuilding.
  CMenu* menu = main && main->GetMenu() ? FindMenuPopup(*main->GetMenu(), "&Material") : nullptr;
  if (menu && doc) RebuildMaterialMenu(*menu, doc->m_Project);
}

void MaterialView::OnUpdateTableMenu(CCmdUI* ui) {
  ui->Enable(TRUE);
  CMainFrame* main = Main();
  CMenu* menu = main && main->GetMenu() ? FindMenuPopup(*main->GetMenu(), "T&able") : nullptr;
  // Called without a material too: the entries of the last table list must go even when there is
  // nothing to put in their place.
  if (menu) RebuildTableMenu(*menu, GetCurMaterial());
}

void MaterialView::OnMaterialEntry(UINT id) {
  CKestromDoc* doc = GetKestromDoc();
  // The third entry has the first ID plus 2 and gives index 2. The constants here are the view's
  // own and must agree with those the menu is built with in tablemenus.h. An index past the end is
  // refused below, as the list may have shrunk since the menu was built.
  const int index = static_cast<int>(id - ID_MATERIAL_FIRST);
  if (!doc || index >= doc->m_Project.m_Materials.GetCount()) return;
  doc->SelectMaterial(index, 0);
}

void MaterialView::OnTableEntry(UINT id) {
  CKestromDoc* doc = GetKestromDoc();
  const Material* material = GetCurMaterial();
  // Tables are numbered from 1, so the first ID gives table 1 and the last valid number equals the
  // count.
  const int number = static_cast<int>(id - ID_TABLE_FIRST) + 1;
  if (!doc || !material || number > material->GetNumTables()) return;
  doc->SelectTable(number);
  // Sent after the table is selected, so the bar reads the new choice from the project.
  // SendMessage returns only once the message has been handled.
  if (CMainFrame* main = Main())
    main->SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&doc->m_Project));
}

void MaterialView::OnMoreMaterials() {
  CProjectMaterialsDlg dlg(GetViewWnd());
  dlg.DoModal();
}

void MaterialView::OnMoreTables() {
  CProjectTablesDlg dlg(GetViewWnd());
  dlg.DoModal();
}

void MaterialView::OnUpdateMoreMaterials(CCmdUI* ui) { ui->Enable(TRUE); }
void MaterialView::OnUpdateMoreTables(CCmdUI* ui) { ui->Enable(TRUE); }

// Status panes: from statistics made again only when the table changed.

const MaterialView::Stats& MaterialView::CurrentStats() {
  CTable* table = GetCurTable();
  const Material* material = GetCurMaterial();
  const Copy* copy = GetCurrentCopy();
  const int copies = table ? table->GetCopyList().GetCount() : 0;
  const double width = material ? material->m_Width : 0.0;
  Stats& s = m_Stats;
  // The number of copies alone would miss a move or a turn, so the applied tasks and m_nChanges
  // are compared too. Code that changes the table outside a task must see that m_nChanges moves,
  // or the panes keep the old figures. The three pane handlers share one result while nothing
  // changes.
  if (s.table == table && s.copies == copies && s.applied == m_TaskManager.GetAppliedCount() &&
      s.changes == m_nChanges && s.width == width && s.copy == copy)
    return s;
  // Everything is reset before the keys are filled in, so without a table or copies the figures
  // are the defaults and not those of the table before. The result is a reference to the member,
  // which the next recalculation overwrites.
  s = Stats{};
  s.table = table;
  s.copies = copies;
  s.applied = m_TaskManager.GetAppliedCount();
  s.changes = m_nChanges;
  s.width = width;
  s.copy = copy;
  if (!table) return s;
  if (copies > 0) {
    // Has to run before the extent and the area are read from the table.
    table->CompileStats();
    s.nestLength = table->GetTableMaxPt();
    double efficiency = 0, area = 0, length = 0;
    table->Efficiency(const_cast<Material*>(material), &efficiency, &area, &length, NestEdgeSpacing);
    // Worked out here from the used area; the percentage and length that Efficiency hands back are
    // not used. An area of 3000 on a length of 100 and a width of 60 gives 50. Without a length or
    // a width the value is -1, which also avoids a division by zero.
    s.efficiency = s.nestLength.x > 0 && width > 0 ? area / (s.nestLength.x * width) * 100.0 : -1.0;
    s.efficiencyFlag = 0;
  }
  if (copy) s.onTable = table->TableCountThisCopy(const_cast<Copy*>(copy));
  return s;
}

void MaterialView::OnUpdatePaneRotation(CCmdUI* ui) {
  ui->Enable(TRUE);
  CMainFrame* main = Main();
  if (!main) return;
  const Stats& s = CurrentStats();
  const EPattern* p = s.copy ? s.copy->GetPattern() : nullptr;
  // This handler fills several fields of the main frame, not just the rotation, so each must also
  // be set when there is no current copy: a zero angle and 0 of 0 replace the old figures.
  main->SetRotation(s.copy ? s.copy->GetRotation() : angle(0.0));
  if (p) main->SetCopyCount(s.onTable, p->GetCopiesDue());
  else main->SetCopyCount(0, 0);
  // The name is the table's selection's too, not what the strip left there: a band
  // over several copies is a multiple selection.
  const int selected = SelectedOn(GetCurTable());
  if (selected > 1) main->SetPatternName("Multiple Selection");
  else if (p && s.copy->IsSelected()) main->SetPatternName(p->GetName());
  else if (selected == 0) main->SetPatternName("No Selection");
  else {
    // Reached with exactly one copy selected that is not the current copy, or whose pattern is
    // missing, so the list is searched for it. The table cannot be null here, since the count was
    // not zero.
    CTable* table = GetCurTable();
    for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;)
      if (const Copy* c = table->GetCopyList().GetNextCopy(pos); c->IsSelected() && c->GetPattern())
        main->SetPatternName(c->GetPattern()->GetName());
  }
}

void MaterialView::OnUpdatePaneNestLength(CCmdUI* ui) {
  ui->Enable(TRUE);
  if (CMainFrame* main = Main()) {
    // A local copy, because SetNestLength takes a pointer to a point that is not const while the
    // statistics are const.
    point2d length = CurrentStats().nestLength;
    main->SetNestLength(&length);
  }
}

void MaterialView::OnUpdatePaneEfficiency(CCmdUI* ui) {
  ui->Enable(TRUE);
  if (CMainFrame* main = Main()) {
    // The value may be the -1 that CurrentStats sets when there is no length or width, so it is
    // passed on together with its flag.
    const Stats& s = CurrentStats();
    main->SetEfficiency(s.efficiency, s.efficiencyFlag);
  }
}
