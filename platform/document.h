// Documents and the views attached to them: a document holds its data, title, path
// and modified flag, tells its views when the data changed, and asks before changes are
// lost; a view is the document side of a window that the desktop gives it, which
// delivers the window's messages to the handlers below.
#pragma once

#include <cstdint>

#include "platform/cmdtarget.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/winmsg.h"

class CDC;
class CDocTemplate;
class CDocument;
class CWnd;

// File commands the document answers.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_APP_EXIT = 57665;

// The print dialog's range flags.
constexpr DWORD PD_ALLPAGES = 0x0000;
constexpr DWORD PD_SELECTION = 0x0001;    // the user chose "Selection"
constexpr DWORD PD_NOSELECTION = 0x0004;  // "Selection" is not offered

// One printing pass of a view: the page being printed and the area to print in, and
// the range chosen in the print dialog.
struct CPrintInfo {
  UINT m_nCurPage = 1;
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 1;
  BOOL m_bContinuePrinting = TRUE;
  BOOL m_bPreview = FALSE;
  CRect m_rectDraw;  // the printable page in device units
  DWORD m_dwFlags = PD_ALLPAGES | PD_NOSELECTION;
  void SetMaxPage(UINT n) { m_nMaxPage = n; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // A view that can print only what is selected offers it in OnPreparePrinting; its
  // OnPrint then asks what the user chose.
  void EnableSelection() { m_dwFlags &= ~PD_NOSELECTION; }
  bool CanPrintSelection() const { return !(m_dwFlags & PD_NOSELECTION); }
  BOOL PrintSelection() const { return CanPrintSelection() && (m_dwFlags & PD_SELECTION); }
};

// The document side of a view. AddView and RemoveView of the document keep the link.
class CView : public CCmdTarget {
  DECLARE_DYNAMIC(CView)
 public:
  CView() = default;
  // A view that goes away leaves its document's list.
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  // The document changed; hint 0 means everything may have.
  virtual void OnUpdate(CView* sender, std::intptr_t hint, CObject* hintObject);
  // Its own commands first, then its document's.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // The window the desktop gave the view (null without one). Messages sent to it reach
  // the view's ON_MESSAGE entries.
  CWnd* GetViewWnd() const { return m_pViewWnd; }
  void SetViewWnd(CWnd* wnd) { m_pViewWnd = wnd; }

  // The window's messages, as its window delivers them (device points in the client
  // area, key flags MK_..., keys VK_...). The defaults do nothing.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnActivateView(BOOL /*activate*/, CView* /*activated*/, CView* /*deactivated*/) {}
  virtual void OnDraw(CDC* /*dc*/) {}
  virtual BOOL OnEraseBkgnd(CDC* /*dc*/) { return FALSE; }
  virtual void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}
  virtual void OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnRButtonUp(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnRButtonDblClk(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnMButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnMButtonUp(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
  // delta: 120 a notch away from the user; true when handled.
  virtual BOOL OnMouseWheel(UINT /*flags*/, short /*delta*/, CPoint /*screenPoint*/) { return FALSE; }
  // A key before the frames' accelerators see it: true when the view took it.
  virtual BOOL PreTranslateMessage(MSG* /*msg*/) { return FALSE; }
  virtual void OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
  // The mouse rests over the client area: true when the view set the cursor itself
  // (else the window's own cursor shows).
  virtual BOOL OnSetCursor(CPoint /*point*/) { return FALSE; }
  virtual void OnSetFocus(CWnd* /*old*/) {}
  virtual void OnKillFocus(CWnd* /*next*/) {}
  virtual void OnDestroy() {}

  // Printing: prepared once, then each page is printed, then ended. OnPrint draws the
  // page with OnDraw.
  virtual BOOL OnPreparePrinting(CPrintInfo* /*info*/) { return TRUE; }
  virtual void OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {}
  virtual void OnPrepareDC(CDC* /*dc*/, CPrintInfo* /*info*/ = nullptr) {}
  virtual void OnPrint(CDC* dc, CPrintInfo* /*info*/) { OnDraw(dc); }
  virtual void OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {}

 protected:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
  CWnd* m_pViewWnd = nullptr;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
  DECLARE_MESSAGE_MAP()
 public:
  CDocument();
  // Detaches the views that are still attached (it does not delete them) and leaves
  // its template's list.
  ~CDocument() override;

  // The template that made the document, null for one made by hand.
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title) { m_strTitle = title; }
  const CString& GetPathName() const { return m_strPathName; }
  // The title becomes the file name.
  virtual void SetPathName(const char* path, BOOL addToRecent = TRUE);

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  // A view is attached at most once.
  void AddView(CView* view);
  void RemoveView(CView* view);
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CView* GetNextView(POSITION& pos) const { return static_cast<CView*>(m_viewList.GetNext(pos)); }
  int GetViewCount() const { return m_viewList.GetCount(); }
  // OnUpdate of every view but the sender, in the order attached.
  void UpdateAllViews(CView* sender, std::intptr_t hint = 0, CObject* hintObject = nullptr);

  // Empties the document, unmodified, without a path.
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize with the document attached to the archive. A
  // file that cannot be read leaves the document empty and FALSE is returned.
  virtual BOOL OnOpenDocument(const char* path);
  // Serializes into memory first, then writes a temporary file beside the target and
  // renames it over the target, so a failure leaves the old file whole.
  virtual BOOL OnSaveDocument(const char* path);
  virtual void DeleteContents() {}
  void Serialize(CArchive& ar) override;

  // Why the last open or save failed ("" after a success).
  const CString& GetLastError() const { return m_strLastError; }

  // Frame side. Asks "Save changes to NAME?" when modified: Yes saves (false when
  // that fails), No discards, Cancel answers false.
  virtual BOOL SaveModified();
  // A frame may close unless it shows the document's last views and SaveModified
  // refuses.
  virtual BOOL CanCloseFrame(CWnd* frame);
  // Closes every frame of its views, empties itself and, when auto-delete is set,
  // deletes itself.
  virtual void OnCloseDocument();
  // Saves to path, or asks for one (Save As) when path is null; a failure is shown.
  // replace makes the path the document's.
  virtual BOOL DoSave(const char* path, BOOL replace = TRUE);
  virtual BOOL DoFileSave();
  // The last view went: a document made by a template closes then.
  virtual void OnChangedViewList();
  void OnFileSave() { DoFileSave(); }
  void OnFileSaveAs() { DoSave(nullptr); }
  void OnFileClose();

  // The menu its frames show while active; null: the frame's own.
  virtual HMENU GetDefaultMenu() { return nullptr; }

  // Documents made by a template delete themselves when their last view closes.
  BOOL m_bAutoDelete = FALSE;

 protected:
  friend class CDocTemplate;
  CDocTemplate* m_pDocTemplate = nullptr;
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  CPtrList m_viewList{10};
  CString m_strLastError;
};
