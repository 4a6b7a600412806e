// Documents and the views attached to them, without windows: a document holds its
// data, title, path and modified flag and tells its views when the data changed; the
// desktop side gives each view its window.
#pragma once

#include <cstdint>

#include "platform/cmdtarget.h"
#include "platform/coblist.h"
#include "platform/cstring.h"

class CDocument;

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

 protected:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  // Detaches the views that are still attached (it does not delete them).
  ~CDocument() override;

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

 protected:
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  CPtrList m_viewList{10};
  CString m_strLastError;
};
