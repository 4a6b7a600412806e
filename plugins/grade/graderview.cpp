/*
 * Runs a grading session on copies of the document's selected patterns. BuildWorkingSet makes the
 * copies and notes each one's place in the document; then a library of sizes and rules is read
 * from the patterns, opened from a file or newly made, and ResetControls shows it in the tree and
 * lists. Mouse and keys go to the current tool. Done and Cancel record the outcome in flags and
 * destroy the frame, and the destructor, through CloseWorkingSet, then either puts the copies in
 * the document or leaves its own patterns in place.
 */
#include "plugins/grade/graderview.h"

#include <filesystem>

#include <QTimer>

#include "controls/confirmdlgs.h"
#include "controls/framebases.h"
#include "model/cmdmanager.h"
#include "model/appbase.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/qt/menu.h"
#include "platform/qt/printing.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"
#include "plugins/grade/comparisontabledlg.h"
#include "plugins/grade/editsizesdlg.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradeliboptionsdlg.h"
#include "plugins/grade/gradelists.h"
#include "plugins/grade/graderframe.h"
#include "plugins/grade/grselecttool.h"

using namespace gradeid;

IMPLEMENT_DYNCREATE(GraderView, CProjectView)

BEGIN_MESSAGE_MAP(GraderView, CProjectView)
  ON_COMMAND(ID_GRADER_DONE, OnDoneCmd)
  ON_COMMAND(ID_GRADER_CANCEL, OnCancelCmd)
  ON_UPDATE_COMMAND_UI(ID_GRADER_DONE, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_GRADER_CANCEL, OnUpdateAlways)
  ON_COMMAND(ID_CONFIRM_CANCEL, OnConfirmCancel)
  ON_UPDATE_COMMAND_UI(ID_CONFIRM_CANCEL, OnUpdateConfirmCancel)
  ON_COMMAND(ID_LIB_OPEN, OnLibOpen)
  ON_COMMAND(ID_LIB_SAVE_AS, OnLibSaveAs)
  ON_UPDATE_COMMAND_UI(ID_LIB_OPEN, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_LIB_SAVE_AS, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SIZES, OnUpdateEditSizes)
  ON_COMMAND(ID_COMPARISON_TABLE, OnComparisonTable)
  ON_UPDATE_COMMAND_UI(ID_COMPARISON_TABLE, OnUpdateComparisonTable)
  ON_COMMAND(ID_ZOOM_ALL, OnZoomAllCmd)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_ALL, OnUpdateAlways)
  ON_COMMAND(ID_EDIT_UNDO, OnUndo)
  ON_COMMAND(ID_EDIT_REDO, OnRedo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
  ON_COMMAND(ID_COPY_GRADE, OnCopyGrade)
  ON_COMMAND(ID_COPY_GRADE_KEY, OnCopyGrade)
  ON_UPDATE_COMMAND_UI(ID_COPY_GRADE, OnUpdateCopyGrade)
  ON_UPDATE_COMMAND_UI(ID_PASTE_GRADE, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(ID_PASTE_FLIP_X, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(ID_PASTE_FLIP_Y, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(ID_FLIP_X, OnUpdateFlip)
  ON_UPDATE_COMMAND_UI(ID_FLIP_Y, OnUpdateFlip)
  ON_UPDATE_COMMAND_UI(ID_GRADE_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(ID_COPY_TO_PATTERN, OnUpdateCopyTo)
  ON_UPDATE_COMMAND_UI(ID_COPY_TO_LIBRARY, OnUpdateCopyTo)
  ON_COMMAND(ID_NEW_LIB_PATTERN, OnNewLibPattern)
  ON_COMMAND(ID_NEW_LIB_POINT, OnNewLibPoint)
  ON_UPDATE_COMMAND_UI(ID_NEW_LIB_PATTERN, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_NEW_LIB_POINT, OnUpdateAlways)
  ON_COMMAND(gradeid::ID_FILE_PRINT, OnFilePrint)
  ON_UPDATE_COMMAND_UI(gradeid::ID_FILE_PRINT, OnUpdateAlways)
  ON_COMMAND(ID_IGNORED_1, OnIgnored)
  ON_COMMAND(ID_IGNORED_2, OnIgnored)
END_MESSAGE_MAP()

namespace {

// Section and key of the stored cancel question. Changing either string would lose the choice
// users have already saved.
constexpr const char* kUser = "User";
constexpr const char* kConfirmCancel = "confirm cancel";
constexpr const char* kLibraryFolder = "GR Library";

// Null when there is no application object, so callers test the result.
CCommandManagerContainer* GraderContainer() {
  CKestromAppBase* app = CKestromAppBase::Get();
  return app ? &app->m_CmdManagers : nullptr;
}

// Null unless the main window is of the expected kind and its status bar has a window, which lets
// callers work without one.
CKRStatusBar* GraderStatusBar() {
  auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd());
  return main && main->m_wndStatusBar.GetSafeHwnd() ? &main->m_wndStatusBar : nullptr;
}

// The seam allowances of to's elements shown as on from's, element for element.
void CopySeamFlags(EPattern& to, const EPattern& from) {
  // Both lists are walked in step and the walk ends with the shorter one: with five elements
  // against four, the fifth keeps its own flag. A null entry is skipped without upsetting the
  // pairing.
  POSITION a = to.GetEntList().GetHeadPosition();
  POSITION b = from.GetEntList().GetHeadPosition();
  while (a && b) {
    entity* e = to.GetEntList().GetNextEntity(a);
    const entity* f = from.GetEntList().GetNextEntity(b);
    if (e && f) e->SetShowSeam(f->ShowSeam());
  }
}

}  // namespace

// The folder of the grade-rule libraries: "GR Library" in the main folder of the
// settings, else beside the program.
CString GradeLibraryFolder() {
  CString main = GetProfileString("Settings", "MainDir", "");
  std::filesystem::path folder;
  if (!main.IsEmpty()) {
    folder = std::filesystem::path(main.str());
  } else {
    std::error_code ec;
    // With the error code, a link that cannot be read gives an empty path instead of an exception,
    // and the result is then the relative folder name alone.
    folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  }
  return CString((folder / kLibraryFolder).string().c_str());
}

GraderView::GraderView() : CProjectView(new tfm2d) {
  m_bGraderView = true;
  // The project worked on is the view's own, which holds the copies, not the document's.
  m_pProject = &m_Project;
  // With nothing stored the value is 1, which makes Cancel ask first.
  m_nConfirmCancel = GetProfileInt(kUser, kConfirmCancel, 1);
}

GraderView::~GraderView() {
  // The working set is closed first, while the library, the document and the outcome flags can
  // still be read.
  CloseWorkingSet();
  CCommandManagerContainer* c = GraderContainer();
  // The managers hold addresses of this view's members. They are cleared only while they still
  // point here, since another view may have handed over its own context in the meantime.
  if (c && c->m_PatManagers.m_pView == this) c->UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  m_pTable.reset();
  if (CKRStatusBar* bar = GraderStatusBar()) bar->ActivateMainIndicators();
  GRInfoEnd::bShow = false;
  if (CKestromDocBase* doc = GetDocument()) {
    // Sent after the working set is closed, so the other views find the document's list already in
    // its final state. The first parameter is 1 for an accepted session and 0 otherwise.
    doc->SendToAllAttachedViews(WM_GRADE_CLOSED, m_bAccepted ? 1 : 0, 0);
    doc->ApplyToAllAttachedViews(WM_GRADE_CLOSED);
  }
  // The transform is the view's own; the tasks and the tool that go after it with the
  // base draw nothing on their way out.
  delete m_pTfm;
  m_pTfm = nullptr;
}

CKestromDocBase* GraderView::GetDocument() const { return dynamic_cast<CKestromDocBase*>(m_pDocument); }

// Null while the view has no window or sits in another kind of frame; callers test for it.
GraderFrame* GraderView::GetFrame() const {
  CWnd* wnd = GetViewWnd();
  return wnd ? dynamic_cast<GraderFrame*>(wnd->GetParentFrame()) : nullptr;
}

CRect GraderView::ClientRect() const { return GetHost().GetClientRect(); }

void GraderView::Redraw() { GetHost().Invalidate(); }

// Gives the shared command managers pointers to this view's own state. They are shared with other
// views, so this is done at opening and again at each activation, and the destructor takes the
// pointers back.
void GraderView::HandContextToManagers() {
  CCommandManagerContainer* c = GraderContainer();
  if (!c) return;
  c->m_nMode = CCommandManagerContainer::MODE_GRADER;
  c->UpdateAll(&m_TaskManager, &m_DC, &m_nState, &m_PressPt, &m_CurPt, this);
}

// Opening

void GraderView::OnInitialUpdate() {
  CProjectView::OnInitialUpdate();
  if (auto* wnd = dynamic_cast<CViewWnd*>(GetViewWnd())) {
    m_DC.toolTip = &wnd->GetToolTips();
    wnd->GetToolTips().Activate(TRUE);
  }
  GRInfoEnd::bShow = true;
  HandContextToManagers();
  // A tool that is already set is kept.
  if (!GetTool()) SetTool(new GRSelectTool);
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->DeActivateSharedTools();
  if (CKRStatusBar* bar = GraderStatusBar()) bar->ActivateGraderIndicators();
  m_DC.SetUsrOrigin(point2d(0, 0));
  m_Library.SetMessageSink([](GRLibrary::Box box, const CString& text) {
    AfxMessageBox(text, MB_OK | (box == GRLibrary::Box::Warning ? MB_ICONWARNING : MB_ICONINFORMATION));
  });
  // The frame's bars were made in its OnCreate, so their controls can be wrapped here. Without a
  // grader frame these pointers stay unset, and the code that uses them tests for that.
  if (GraderFrame* frame = GetFrame()) {
    m_pTree = &frame->m_wndGradeRules.m_Tree;
    m_pTreeAdapter = std::make_unique<GradeTree>(*m_pTree);
    m_Library.SetTree(m_pTreeAdapter.get());
    m_pSizesList = std::make_unique<GradeSizeList>(frame->m_wndSizes.m_SizesList);
    m_pFileNameText = frame->m_wndLibrary.FileNameText();
  }
  m_pTable = std::make_unique<CComparisonTableDlg>(this);
  // The list wrapper exists only if the table's window was created; ResetControls skips the table
  // otherwise.
  if (m_pTable->Create(GetViewWnd())) m_pTableList = std::make_unique<GradeSizeList>(m_pTable->m_List);
  // This has to precede ChooseLibrary, which reads the opening name and the library names gathered
  // here.
  BuildWorkingSet();
  ResetControls();
  OnZoomAll();
  const HWND handle = GetViewWnd() ? GetViewWnd()->GetSafeHwnd() : nullptr;
  // The library question waits for the event loop, so that its modal dialogs do not run inside the
  // initial update. The window handle is captured instead of the view, and the view is looked up
  // again, because the window may be gone by the time the timer fires.
  QTimer::singleShot(0, [handle] {
    if (auto* wnd = dynamic_cast<CViewWnd*>(CWnd::FromHandle(handle)))
      if (auto* view = dynamic_cast<GraderView*>(wnd->GetView())) view->ChooseLibrary();
  });
}

// Settles which library the session starts with. With nothing selected there are no patterns to
// read sizes from, so it goes straight to a new library; otherwise the user picks, and leaving the
// dialog without picking keeps the library read from the patterns.
void GraderView::ChooseLibrary() {
  if (m_strOpeningName == kUntitled) {
    NewLibrary();
  } else {
    CGradeLibOptionsDlg options(nullptr, m_LibraryNames);
    options.DoModal();
    switch (options.m_nResult) {
      case CGradeLibOptionsDlg::OPEN_LIBRARY:
        // The patterns' own library is loaded first: its sizes are what OpenLibrary compares the
        // file with, and it stays in use if no file is taken.
        BuildLibraryFromSources();
        if (!OpenLibrary(false))
          AfxMessageBox("This library is not compatable with this pattern set", MB_OK | MB_ICONWARNING);
        break;
      case CGradeLibOptionsDlg::NEW_LIBRARY:
        NewLibrary();
        break;
      default:
        BuildLibraryFromSources();
        break;
    }
  }
  // There may still be no sizes, for instance when a new library was given up and no file was
  // opened. The copies are then left ungraded.
  if (m_Library.GetSizes().GetSize() > 0) GradeWorkingPatterns(m_Library.GetSizes());
  ResetControls();
  OnZoomAll();
}

// Fills four parallel records: the originals, the copies, the project that holds the copies, and
// the pairs that tie each copy to its place in the document. With nothing selected they all stay
// empty, yet the set counts as built.
void GraderView::BuildWorkingSet() {
  CKestromDocBase* doc = GetDocument();
  if (!doc) return;
  PatternList& list = doc->m_Project.m_Patterns;
  if (doc->m_Project.CountSel() == 0) {
    m_strOpeningName = kUntitled;
    m_bBuilt = true;
    return;
  }
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNextPattern moves pos on, so the node is kept beforehand. It is later used to find and
    // replace the original, so it must stay valid in the document's list for the whole session.
    POSITION node = pos;
    EPattern* p = list.GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    auto* copy = new EPattern(*p);
    copy->UpdateSeamClosures();
    copy->SetGradeName(p->GetGradeName());
    copy->SetShowSeam(false);
    m_Sources.AddTail(p);
    m_WorkPatterns.AddTail(copy);
    m_Project.m_Patterns.AddTail(copy);
    m_Pairs.push_back({copy, node});
    // Colour, rotation and selection are reset for the session on the copy alone; CloseWorkingSet
    // takes colour and rotation back from the original when the session is accepted.
    copy->SetPatFillColor(0);
    copy->SetRotation(angle());
    copy->SetSelected(false);
    // Names are not made unique: two patterns with the same library name give two entries.
    if (!p->GetGradeName().IsEmpty()) m_LibraryNames.push_back(p->GetGradeName());
  }
  m_bBuilt = true;
}

void GraderView::BuildLibraryFromSources() {
  // The first graded pattern gives the sizes: an ungraded one listed before it has none.
  PatternList graded;
  // Two passes keep the order within each group: ungraded A, graded B and graded C are loaded as
  // B, C, A.
  for (POSITION pos = m_Sources.GetHeadPosition(); pos;)
    if (EPattern* p = m_Sources.GetNextPattern(pos); p->IsGraded()) graded.AddTail(p);
  for (POSITION pos = m_Sources.GetHeadPosition(); pos;)
    if (EPattern* p = m_Sources.GetNextPattern(pos); !p->IsGraded()) graded.AddTail(p);
  m_Library.LoadFromPatternList(graded);
  // The patterns belong to the document, so the temporary list lets go of them instead of
  // destroying them.
  graded.RemoveAll();
}

void GraderView::GradeWorkingPatterns(GRSizes& sizes) {
  for (POSITION pos = m_WorkPatterns.GetHeadPosition(); pos;) m_WorkPatterns.GetNextPattern(pos)->InitGradeInfo(sizes);
}

// Confirming the sizes dialog gives a library marked as modified, so that Done will write it. Any
// other answer leads to opening a library file instead, with its messages shown.
void GraderView::NewLibrary() {
  m_Library.SetName(kUntitled);
  CEditSizesDlg dlg(nullptr, &m_Library, nullptr, nullptr);
  if (dlg.DoModal() == IDOK) {
    ResetControls();
    m_Library.SetModified(true);
  } else {
    OpenLibrary(true);
  }
}

// Library files

bool GraderView::OpenLibrary(bool withMessages) {
  const CString initial = GradeLibraryFolder() + "/*.grl";
  CFileDialog dlg(TRUE, "*.grl", initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Grade Rule Library File (*.grl)|*.grl||", GetViewWnd());
  if (dlg.DoModal() != IDOK) return false;
  const CString path = dlg.GetPathName();
  // Noted before the library is replaced, since afterwards the old state can no longer be told.
  const bool hadSizes = m_Library.GetSizes().GetSize() > 0;
  // A damaged or foreign file leaves the open library as it was.
  GRLibrary probe;
  probe.SetMessageSink(withMessages ? [](GRLibrary::Box box, const CString& text) {
    AfxMessageBox(text, MB_OK | (box == GRLibrary::Box::Warning ? MB_ICONWARNING : MB_ICONINFORMATION));
  } : GRLibrary::MessageSink());
  if (!probe.Import(path)) return false;
  // The working patterns are already graded by the present sizes, so a library with other sizes is
  // refused. A library without sizes accepts whatever the file has.
  if (hadSizes && !probe.GetSizes().IsCompatible(m_Library.GetSizes())) {
    if (withMessages) AfxMessageBox("Sizes do not match current library", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The probe was never given a tree, so the open library's tree is kept aside and set again after
  // the assignment.
  GRTreeCtrl* tree = m_Library.GetTree();
  m_Library = probe;
  m_Library.SetTree(tree);
  m_Library.SetModified(false);
  // Where sizes were there before, the new ones have passed the compatibility check, and the
  // patterns are not graded again here.
  if (!hadSizes) GradeWorkingPatterns(m_Library.GetSizes());
  ResetControls();
  // This comes after ResetControls, which writes the library's name into the same text.
  if (m_pFileNameText) m_pFileNameText->SetWindowText(path);
  return true;
}

// Returns true once the file is written. If the dialog is dismissed or the write fails, the
// library keeps its name and its modified mark.
bool GraderView::SaveLibraryAs() {
  CString folder;
  if (!GetProfileString("Settings", "MainDir", "").IsEmpty()) {
    folder = GradeLibraryFolder();
    std::error_code ec;
    // A folder that cannot be made raises no exception here, and the dialog still opens. Without a
    // main folder in the settings, the dialog is offered the bare library name.
    std::filesystem::create_directories(folder.str(), ec);
    folder += "/";
  }
  CFileDialog dlg(FALSE, "grl", folder + m_Library.GetName(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                  "Grade Rule Library (*.grl)|*.grl||", GetViewWnd());
  if (dlg.DoModal() != IDOK) return false;
  m_strSavePath = dlg.GetPathName();
  try {
    m_Library.Export(m_strSavePath);
  } catch (...) {
    AfxMessageBox(CString("The Grade Rule Library could not be written to ") + m_strSavePath, MB_OK | MB_ICONWARNING);
    return false;
  }
  m_Library.SetName(dlg.GetFileName());
  ResetControls();
  // The mark is cleared last, after the new name is set and the controls are refilled.
  m_Library.SetModified(false);
  return true;
}

// Shows the library's present state in the tree, both size lists and the file name text. Call it
// after the library is replaced or its sizes change; controls that were never wrapped are skipped.
void GraderView::ResetControls() {
  m_Library.FillTree();
  if (m_pSizesList) {
    m_Library.GetSizes().FillList(m_pSizesList.get());
    // The first row gets the focus, which needs at least one row.
    if (m_pSizesList->List().GetItemCount() > 0) m_pSizesList->List().SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  }
  if (m_pTableList) m_Library.GetSizes().FillList(m_pTableList.get());
  if (m_pFileNameText) m_pFileNameText->SetWindowText(m_Library.GetName());
}

// Returns a new list of new copies that the view does not keep, so the caller has to free both.
// The working patterns themselves change on the way: each takes over the seam display of its
// original. One whose original is not found is still cloned, with its own flags.
PatternList* GraderView::GetClonedPatternList() {
  auto* list = new PatternList;
  for (const Pair& pair : m_Pairs) {
    EPattern* doc = GetDocument() ? GetDocument()->m_Project.m_Patterns.GetPatternAt(pair.docNode) : nullptr;
    if (doc) CopySeamFlags(*pair.work, *doc);
    auto* copy = new EPattern(*pair.work);
    copy->SetShowSeam(false);
    list->AddTail(copy);
  }
  return list;
}

// Done and Cancel

void GraderView::Done() {
  // A task under way holds the session open; Done does nothing until it has ended.
  if (m_TaskManager.IsInTask()) return;
  CKestromDocBase* doc = GetDocument();
  if (doc) doc->SetModifiedFlag(TRUE);
  if (m_Library.IsModified()) {
    // A library opened on selected patterns has no name of its own yet: it is not
    // written over "UNTITLED" without a name given.
    const bool unnamed = m_Library.GetName() == kUntitled && m_strOpeningName != kUntitled;
    // A file name is asked for in two cases: the library is unnamed, or it still has the opening
    // name and the user declines to overwrite. The test for unnamed comes first, so that case gets
    // no overwrite question.
    if (unnamed || (m_Library.GetName() == m_strOpeningName &&
                    AfxMessageBox("You are about to overwrite your old Grade Rule Library File. Is this your intent?",
                                  MB_YESNO | MB_ICONWARNING) == IDNO)) {
      if (!SaveLibraryAs()) {
        // Giving up the save turns Done into a cancel. The zero skips the question in Cancel for
        // this view and is not written to the settings.
        m_nConfirmCancel = 0;
        Cancel();
        return;
      }
    }
    // A name without a dot gets the extension, so "sizes" becomes "sizes.grl"; one that already
    // has a dot is left as it is.
    if (m_Library.GetName().Find('.') < 0) m_Library.SetName(m_Library.GetName() + ".grl");
    const std::filesystem::path name(m_Library.GetName().str());
    // An absolute name is used unchanged; a plain one is placed in the library folder.
    const std::filesystem::path target =
        name.is_absolute() ? name : std::filesystem::path(GradeLibraryFolder().str()) / name;
    try {
      m_Library.Export(target.string().c_str());
    } catch (...) {
      AfxMessageBox(CString("The Grade Rule Library could not be written to ") + target.string().c_str(),
                    MB_OK | MB_ICONWARNING);
    }
  }
  // The flags are set before the frame is destroyed, because OnDestroy and the destructor read
  // them: without m_bDoneInProgress, OnDestroy would count this as a cancel. DestroyWindow stays
  // last, since the view can go with its frame.
  m_bDoneInProgress = true;
  m_bAccepted = true;
  GRInfoEnd::bShow = false;
  if (GraderFrame* frame = GetFrame()) frame->DestroyWindow();
}

void GraderView::Cancel() {
  // An open print preview takes the command for itself: it is closed and the session goes on.
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd()); main && main->ClosePrintPreviewIfOpen()) return;
  // Unlike Done, Cancel does not wait for a task: it first frees the cursor and clears the task
  // id.
  if (m_TaskManager.IsInTask()) PostEvents();
  if (m_nConfirmCancel == 1) {
    CConfirmDlg confirm(GetFrame(), false);
    // Any answer but OK returns to grading with nothing changed, and a ticked box is then not
    // stored either.
    if (confirm.DoModal() != IDOK) return;
    m_nConfirmCancel = confirm.m_bDontShow ? 0 : 1;
    WriteProfileInt(kUser, kConfirmCancel, m_nConfirmCancel);
  }
  m_bAccepted = false;
  m_bCancelled = true;
  m_bDoneInProgress = false;
  GRInfoEnd::bShow = false;
  if (GraderFrame* frame = GetFrame()) frame->DestroyWindow();
}

// A window that goes away by any route other than Done counts as cancelled, so the copies do not
// reach the document.
void GraderView::OnDestroy() {
  if (!m_bDoneInProgress) {
    m_bCancelled = true;
    m_bAccepted = false;
  }
}

// Ends the session by the outcome flags. The copies change owner only on acceptance, when they
// replace the originals in the document; otherwise the originals stay where they are. The guard
// makes a second call do nothing.
void GraderView::CloseWorkingSet() {
  if (!m_bBuilt) return;
  m_bBuilt = false;
  m_DynList.RemoveAll();
  CKestromDocBase* doc = GetDocument();
  PatternList* docList = doc ? &doc->m_Project.m_Patterns : nullptr;
  if (m_bAccepted && !m_bCancelled && docList) {
    for (const Pair& pair : m_Pairs) {
      EPattern* old = docList->GetPatternAt(pair.docNode);
      EPattern* work = pair.work;
      if (!old) continue;
      // The original is still in the list here, so position, rotation, colour, copies and seam
      // display are taken from it before it is replaced. Grading is what the working pattern
      // brings of its own.
      work->SetRotation(old->GetRotation());
      work->SetPosition(old->GetPosition());
      work->SetPatFillColor(old->GetPatFillColor());
      EPattern::TransferCopies(old, work);
      CopySeamFlags(*work, *old);
      work->SetSelected(true);
      // Replacing at the same node keeps the document's pattern order.
      docList->SetAt(pair.docNode, work);
      work->SetGradeName(m_Library.GetName());
    }
    // The copies now belong to the document, so the project must let go of them. The replaced
    // originals are no longer in the document's list and are destroyed through m_Sources.
    m_Project.m_Patterns.RemoveAll();
    m_Sources.DestroyAll();
  } else if (docList) {
    for (const Pair& pair : m_Pairs)
      if (EPattern* old = docList->GetPatternAt(pair.docNode)) CopySeamFlags(*pair.work, *old);
    // On a cancel the document still holds the originals, so they are just dropped from this list.
    m_Sources.RemoveAll();
  }
  m_WorkPatterns.RemoveAll();
  m_Pairs.clear();
  delete m_pCurGrade;
  delete m_pCopiedGrade;
  m_pCurGrade = m_pCopiedGrade = nullptr;
}

// Switches the question on or off and stores it at once, so the choice outlasts the session.
void GraderView::OnConfirmCancel() {
  m_nConfirmCancel = m_nConfirmCancel == 1 ? 0 : 1;
  WriteProfileInt(kUser, kConfirmCancel, m_nConfirmCancel);
}

void GraderView::OnUpdateConfirmCancel(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_nConfirmCancel == 1 ? 1 : 0);
}

void GraderView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

void GraderView::OnUpdateEditSizes(CCmdUI* ui) { ui->Enable(m_Library.GetSizes().GetSize() > 0); }

void GraderView::OnComparisonTable() {
  if (m_pTable) m_pTable->Toggle();
}

void GraderView::OnUpdateComparisonTable(CCmdUI* ui) {
  ui->Enable(m_pTable != nullptr);
  ui->SetCheck(m_pTable && m_pTable->IsShown() ? 1 : 0);
}

// Activation and drawing

void GraderView::OnActivateView(BOOL activate, CView* activated, CView*) {
  // Another view may have handed the managers its own context while it was active.
  if (activate && activated == this) {
    HandContextToManagers();
    if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->DeActivateSharedTools();
  }
}

BOOL GraderView::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CBrush back(m_DC.GetColor(ColorDC::PEN_BKGND));
  const CRect r = ClientRect();
  dc->FillRect(&r, &back);
  return TRUE;
}

// The device context passed in is not used; drawing goes through m_DC.
void GraderView::OnDraw(CDC*) {
  if (m_WorkPatterns.IsEmpty()) return;
  m_DC.Painting();
  m_WorkPatterns.GradeShow(m_DC);
}

void GraderView::OnSize(UINT, int, int) { OnZoomAll(); }

// Fits the working patterns into the client area, centred. The smaller of the two ratios is taken
// so that both directions fit: 800 by 600 pixels for patterns of 40 by 20 units gives 20 and 30,
// so the scale is 20 times kFitShare.
void GraderView::OnZoomAll() {
  if (!m_pTfm || m_WorkPatterns.IsEmpty()) return;
  point2d min(-10, -10), max(10, 10), offset;
  if (!m_Project.m_Patterns.IsEmpty()) m_Project.Balance(min, max, offset);
  CRect client = ClientRect();
  // The info box takes the top strip. Its height is capped at the client's bottom, so a low window
  // gives a height of zero, not a negative one, and the next test returns.
  if (EPattern::bShowInfoBox) client.top = std::min<int>(client.bottom, EPattern::InfoBoxHeight);
  const double w = max.x - min.x, h = max.y - min.y;
  if (client.Width() <= 0 || client.Height() <= 0 || w <= 0 || h <= 0) return;
  m_DC.SetOrigin(client.Width() / 2, client.top + client.Height() / 2);
  m_DC.SetUsrOrigin(offset);
  const double scale = kFitShare * std::min(client.Width() / w, client.Height() / h);
  // The negative y scale turns the drawing over, since window coordinates grow downwards. The zero
  // checks above keep both divisions valid.
  m_pTfm->SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_pTfm->InvTfm();
  Redraw();
}

void GraderView::ZoomClick(int in, CPoint point) { ZoomAboutClick(in, point); }

void GraderView::PreEvents(CPoint* point) { PrepareClientEvents(point); }

// Undoes what a running task set up: the cursor may leave the view again, no task id stays current
// and the drawing context is finished.
void GraderView::PostEvents() {
  CViewHost::ClipCursor(nullptr);
  m_nTaskID = 0;
  m_DC.FinishDC(GetWnd());
}

// Mouse and keys go to the tool.

void GraderView::OnLButtonDown(UINT flags, CPoint point) {
  // The status bar is brought up to date only after a click that the tool took.
  if (!ToolLButtonDown(flags, point)) return;
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) {
    const int selected = m_Project.CountSel();
    main->m_wndStatusBar.SetPatternName(m_pCurPattern && m_pCurPattern->IsSelected() ? m_pCurPattern->GetName()
                                        : selected < 2                               ? CString("No Selection")
                                                                                     : CString("Multiple Selection"));
  }
}

void GraderView::OnLButtonDblClk(UINT flags, CPoint point) { ToolLButtonDblClk(flags, point); }
void GraderView::OnLButtonUp(UINT flags, CPoint point) { ToolLButtonUp(flags, point); }
void GraderView::OnMouseMove(UINT flags, CPoint point) { ToolMouseMove(flags, point); }
void GraderView::OnRButtonDown(UINT flags, CPoint point) { ToolRButtonDown(flags, point); }
void GraderView::OnRButtonUp(UINT flags, CPoint point) { ToolRButtonUp(flags, point); }
void GraderView::OnMButtonUp(UINT flags, CPoint point) { ToolMButtonUp(flags, point); }

void GraderView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // The tool has the first claim on a key; the command managers see just what it leaves.
  if (ToolKeyDown(key, repeat, flags)) return;
  if (CCommandManagerContainer* c = GraderContainer()) c->OnKeyDown(key, repeat, flags);
}

void GraderView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (ToolKeyUp(key, repeat, flags)) return;
  if (CCommandManagerContainer* c = GraderContainer()) c->OnKeyUp(key, repeat, flags);
}

BOOL GraderView::PreTranslateMessage(MSG* msg) {
  // One F2 press toggles the table once: the accelerator does not see it after this.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 + 1) {
    OnComparisonTable();
    return TRUE;
  }
  return FALSE;
}

BOOL GraderView::OnSetCursor(CPoint point) {
  CViewHost& host = GetHost();
  // While the mouse is captured the cursor is left as it is. Otherwise the tool may set its own,
  // and the arrow is the fallback.
  if (host.HasCapture()) return TRUE;
  if (!ToolSetCursor(point, 1)) host.SetCursor(IDC_TOOL_ARROW);
  return TRUE;
}

BOOL GraderView::OnMouseWheel(UINT flags, short delta, CPoint) {
  // The direction alone counts, not the distance: a delta of -240 moves by -7 pixels just as -120
  // does.
  const int step = delta < 0 ? -7 : 7;
  CViewHost& host = GetHost();
  host.ScrollWindow(0, step);
  const CPoint origin = m_DC.GetOrigin();
  // The origin moves by the same step as the pixels already on screen, so whatever is painted
  // later lines up with them. With Ctrl held, the exposed strip waits for the next ordinary
  // repaint.
  m_DC.SetOrigin(origin.x, origin.y + step);
  if (!(flags & MK_CONTROL)) host.UpdateWindow();
  return TRUE;
}

// Printing

void GraderView::OnFilePrint() { qt::PrintView(this); }

BOOL GraderView::OnPreparePrinting(CPrintInfo* info) {
  if (info) info->SetMaxPage(1);
  return TRUE;
}

// Prints a heading and, below it, the working patterns on one page. The patterns, the transform
// and the origin are borrowed from the screen view, so everything changed on the way is put back
// before the end.
void GraderView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!dc || !info || !m_pTfm) return;
  const CRect page = info->m_rectDraw;
  CString title;
  title.Format("Name: %s", GetDocument() ? GetDocument()->GetTitle().c_str() : "");
  const int text = dc->GetTextExtent(title).cy;
  dc->TextOut(25, 25, title, title.GetLength());
  dc->MoveTo(25, 55 + text);
  dc->LineTo(page.right, 55 + text);
  // With no patterns the page has the heading alone, and nothing needs restoring yet.
  if (m_WorkPatterns.IsEmpty()) return;
  point2d min(1000, 1000), max(-1000, -1000);
  m_WorkPatterns.MinMaxPts(min, max, 0);
  const point2d centre((min.x + max.x) / 2, (min.y + max.y) / 2);
  // The patterns themselves are moved so that their centre lies at zero; the opposite move near
  // the end returns them.
  m_Project.Move(point2d() - centre, 1, 0);
  // Below the heading, the patterns as large as the page allows, never below 1:1.
  const int header = text + 155;
  const int x0 = page.Width() / 2;
  // The middle of the space below the heading: a text height of 20 gives a header of 175, and on a
  // page 1175 high y0 is 175 + 500 = 675.
  const int y0 = header + (page.Height() - header) / 2;
  const tfm2d saved = *m_pTfm;
  const CPoint corner = m_pTfm->P2P(max - centre);
  // The inner limit of 1 avoids a division by zero for a very narrow drawing. With x0 at 1200 and
  // a corner 300 pixels out, gx is 4.
  const double gx = std::max(1.0, x0 / std::max(1.0, static_cast<double>(std::abs(corner.x))));
  const double gy = y0 / std::max(1.0, static_cast<double>(std::abs(corner.y)));
  const double grow = 0.9 * std::min(gx, gy);
  // A tenth is kept as margin: ratios of 4 and 3 give 0.9 * 3 = 2.7, while a result below 1 leaves
  // the scale as it is.
  m_pTfm->Scale(grow < 1 ? 1.0 : grow, grow < 1 ? 1.0 : grow);
  m_pTfm->InvTfm();
  const CPoint origin = m_DC.GetOrigin();
  m_DC.PrepDC(nullptr, nullptr, dc, false);
  m_DC.SetOrigin(x0, y0);
  // The static flag is off just for the printed drawing and on again afterwards for the screen.
  GRInfoEnd::bShow = false;
  m_DC.ReAllocPens(2);
  m_WorkPatterns.GradeShow(m_DC);
  m_DC.ReAllocPens(1);
  GRInfoEnd::bShow = true;
  m_DC.FinishDC(nullptr);
  m_DC.SetOrigin(origin.x, origin.y);
  *m_pTfm = saved;
  m_Project.Move(centre, 1, 0);
  // The window is fitted afresh once the patterns are back in place.
  OnZoomAll();
}

// Undo and redo of the grader's own tasks.

void GraderView::OnUndo() {
  m_TaskManager.Undo(GetDocument());
  Redraw();
}

void GraderView::OnRedo() {
  m_TaskManager.Redo(GetDocument());
  Redraw();
}

// The menu text names the task that would be undone, so it is rebuilt on each update; the part
// after the tab is the key.
void GraderView::OnUpdateUndo(CCmdUI* ui) {
  ui->SetText(CString("&Undo ") + m_TaskManager.GetUndoDescription() + "\tCtrl-Z");
  ui->Enable(m_TaskManager.CanUndo());
}

void GraderView::OnUpdateRedo(CCmdUI* ui) {
  ui->SetText(CString("&Redo ") + m_TaskManager.GetRedoDescription() + "\tCtrl-Y");
  ui->Enable(m_TaskManager.CanRedo());
}

// The library tree's own commands.

void GraderView::OnNewLibPattern() {
  // New patterns hang under the root item, so without one there is nothing to add to.
  if (!m_pTree || !m_pTree->GetRootItem()) return;
  auto* pattern = new GRPattern;
  pattern->SetName("New Pattern");
  m_Library.AddPattern(pattern);
  HTREEITEM item = m_pTree->InsertItem("New Pattern", 0, 0, m_pTree->GetRootItem());
  // The item data is stored as a CObject pointer because OnNewLibPoint reads it as one and asks
  // for its real type. The tree item merely points at the pattern, which has been handed to the
  // library.
  m_pTree->SetItemData(item, reinterpret_cast<DWORD_PTR>(static_cast<CObject*>(pattern)));
  m_pTree->ClearSelection(false);
  m_pTree->SelectItemEx(item, false);
  m_pTree->EnsureVisible(item);
  // The label is opened for editing last, once the item is selected and in view, so the user can
  // type over the default name.
  m_pTree->EditLabel(item);
  m_Library.SetModified(true);
}

void GraderView::OnNewLibPoint() {
  if (!m_pTree) return;
  HTREEITEM first = m_pTree->GetFirstSelectedItem();
  // The root has no parent and belongs to no pattern, so a point cannot be added while it is the
  // first selected item.
  if (!first || !m_pTree->GetParentItem(first)) return;
  HTREEITEM owner = first;
  // Climbs from the selected item to the nearest pattern: with a point selected, its parent
  // pattern receives the new point; with a pattern selected, the loop ends at once.
  while (owner && !dynamic_cast<GRPattern*>(reinterpret_cast<CObject*>(m_pTree->GetItemData(owner))))
    owner = m_pTree->GetParentItem(owner);
  if (!owner) return;
  auto* pattern = reinterpret_cast<GRPattern*>(m_pTree->GetItemData(owner));
  auto* point = new GRInfoEnd;
  point->SetName("New Grade Point");
  // The point is sized to the library's number of sizes before it joins the pattern.
  point->SetSize(m_Library.GetSizes().GetSize());
  pattern->GetPoints().AddTail(point);
  HTREEITEM item = m_pTree->InsertItem("New Grade Point", 0, 0, owner);
  m_pTree->SetItemData(item, reinterpret_cast<DWORD_PTR>(static_cast<CObject*>(point)));
  m_pTree->ClearSelection(false);
  m_pTree->SelectItemEx(item, false);
  m_pTree->EnsureVisible(item);
  m_pTree->EditLabel(item);
  m_Library.SetModified(true);
}
