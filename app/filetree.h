// The file tree: a small floating window titled "Files" listing the project (".pat")
// and nest (".nst") files of the current folder in two groups; a double click opens a
// file as a document. Names are shown and opened as they are on disk.
#pragma once

#include "platform/qt/widgetwnd.h"

class QTreeWidget;
class QTreeWidgetItem;

class CTreeFrame : public CWidgetWnd {
 public:
  CTreeFrame();
  // Writes "FileTree"/"WindowPos" with the visible-at-close flag and the rectangle.
  ~CTreeFrame() override;

  // Hidden at first unless "FileTree"/"WindowPos" says otherwise; false on failure.
  BOOL Create(CWnd* parent);
  // Empties the tree and lists the two groups again.
  void Fill();
  // A double click: a file item opens; a group does nothing.
  void OnItemDoubleClicked(QTreeWidgetItem* item);
  QTreeWidget* GetTree() const { return tree_; }

  // "%d, %d, %d, %d, %d": the visibility flag and left, top, right, bottom; numbers that
  // cannot be read keep the defaults (hidden, (0, 100)-(192, 400)).
  static void ReadWindowPos(const char* text, int& visible, CRect& rect);

  // Set by the main frame as it closes.
  bool m_bVisibleAtClose = false;

 private:
  void AddGroup(const char* label, const char* extension);
  QTreeWidget* tree_ = nullptr;
};
