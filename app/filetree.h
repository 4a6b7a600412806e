// The file tree: a small floating window titled "Files" listing the project (".pat")
// and nest (".nst") files of the current folder in two groups; a double click opens a
// file as a document. Names are shown and opened as they are on disk.
#pragma once

#include <memory>

#include "controls/treelistctrl.h"
#include "platform/qt/widgetwnd.h"

// The tree filling the window: the two groups with their files, and the three images
// (group, open group, file) drawn for them.
class CFileTreeCtrl : public CTreeCtrl {
 public:
  CFileTreeCtrl();
  ~CFileTreeCtrl() override;

  // A child of the frame filling its client area, id 40000.
  BOOL Create(CWidgetWnd* frame);
  // Empties the tree and lists the two groups again.
  void Fill();
  // A file item opens through the application; a group does nothing.
  void OnItemDoubleClicked(HTREEITEM item) override;

 private:
  // The group item, then a sorted item for every file the extension finds in the
  // current folder.
  void AddGroup(const char* label, const char* extension);

  CImageList m_ImageList;
};

class CTreeFrame : public CWidgetWnd {
 public:
  CTreeFrame();
  // Writes "FileTree"/"WindowPos" with the visible-at-close flag and the rectangle.
  ~CTreeFrame() override;

  // Hidden at first unless "FileTree"/"WindowPos" says otherwise; false on failure.
  BOOL Create(CWnd* parent);
  CFileTreeCtrl* GetTreeCtrl() const { return m_pTree.get(); }
  QTreeWidget* GetTree() const { return m_pTree ? m_pTree->GetTree() : nullptr; }

  // "%d, %d, %d, %d, %d": the visibility flag and left, top, right, bottom; numbers that
  // cannot be read keep the defaults (hidden, (0, 100)-(192, 400)).
  static void ReadWindowPos(const char* text, int& visible, CRect& rect);

  // Set by the main frame as it closes.
  bool m_bVisibleAtClose = false;

 private:
  std::unique_ptr<CFileTreeCtrl> m_pTree;
};
