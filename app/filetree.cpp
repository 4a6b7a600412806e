/*
 * Shows the .pat and .nst files of the current folder in a floating tool window and opens one on a
 * double click. CTreeFrame::Create reads the saved place, makes the window and then has
 * CFileTreeCtrl::Create fill it, an order the control relies on because it asks the frame for its
 * widget. The destructor writes the place back in the form ReadWindowPos parses, with
 * m_bVisibleAtClose as the flag, so that member has to be set before the frame is destroyed.
 */
#include "app/filetree.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "app/appids.h"
#include "app/quillomar.h"
#include "platform/settings.h"
#include "platform/strings.h"

namespace {

// The close box only hides the window.
class FilesWindow : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void closeEvent(QCloseEvent* e) override {
    // An ignored close leaves the window as it was, so hide() has to take it off the screen; the
    // tree stays filled for the next show.
    e->ignore();
    hide();
  }
};

QIcon FolderIcon(bool open) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(128, 96, 0));
  p.setBrush(open ? QColor(255, 232, 128) : QColor(240, 200, 80));
  p.drawRect(1, 4, 13, 10);
  p.drawRect(1, 2, 6, 2);
  return QIcon(pm);
}

QIcon FileIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(3, 1, 10, 14);
  p.drawLine(5, 5, 11, 5);
  p.drawLine(5, 8, 11, 8);
  p.drawLine(5, 11, 9, 11);
  return QIcon(pm);
}

CString Section() { return LoadStringRes(IDS_FILETREE_SECTION); }

constexpr UINT kTreeId = 40000;
// The image list's order: group, open or selected group, file.
constexpr int kGroupImage = 0, kOpenGroupImage = 1, kFileImage = 2;

}  // namespace

// The tree

CFileTreeCtrl::CFileTreeCtrl() = default;
CFileTreeCtrl::~CFileTreeCtrl() = default;

BOOL CFileTreeCtrl::Create(CWidgetWnd* frame) {
  QWidget* w = frame ? frame->GetWidget() : nullptr;
  if (!w) return FALSE;
  const QRect client = w->rect();
  if (!CTreeCtrl::Create(0, CRect(0, 0, client.width(), client.height()), frame, kTreeId)) return FALSE;
  QTreeWidget* tree = GetTree();
  // The tree's area follows the window's size.
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree->parentWidget());
  tree->setRootIsDecorated(true);
  tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree->setIconSize(QSize(16, 16));
  m_ImageList.Add(3);
  SetImageList(&m_ImageList, 0);
  Fill();
  return TRUE;
}

void CFileTreeCtrl::AddGroup(const char* label, const char* extension) {
  // The letter after the dot picks the key: ".pat" has 'p', every other extension gets the nest
  // key. The stored text only goes before the label; the files still come from the current folder.
  const CString dirKey = LoadStringRes(extension[1] == 'p' ? IDS_FILETREE_PATDIR : IDS_FILETREE_NESTDIR);
  const CString prefix = GetProfileString(Section(), dirKey, "");
  HTREEITEM group = InsertItem(prefix + label, kGroupImage, kOpenGroupImage);
  group->setIcon(0, FolderIcon(false));
  const QDir dir = QDir::current();
  QStringList names = dir.entryList(QStringList(QString("*") + extension), QDir::Files, QDir::Name);
  // The pattern matches without regard to case, as the platform's file search did.
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
    if (name.endsWith(extension, Qt::CaseInsensitive) && !names.contains(name)) names << name;
  names.sort(Qt::CaseInsensitive);
  for (const QString& name : names) {
    HTREEITEM file = InsertItem(name.toLocal8Bit().constData(), kFileImage, kFileImage, group);
    // Set again from the Unicode name, since the local 8-bit form given to InsertItem may not hold
    // every character.
    file->setText(0, name);
    file->setIcon(0, FileIcon());
  }
  group->setExpanded(true);
}

void CFileTreeCtrl::Fill() {
  DeleteAllItems();
  AddGroup("Patterns", ".pat");
  AddGroup("Nest Files", ".nst");
}

void CFileTreeCtrl::OnItemDoubleClicked(HTREEITEM item) {
  // Groups are the items without a parent, and this is the only thing that tells them from files
  // here.
  if (!item || !GetParentItem(item)) return;
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(item->text(0).toLocal8Bit().constData());
}

// The window

CTreeFrame::CTreeFrame() = default;

CTreeFrame::~CTreeFrame() {
  if (QWidget* w = GetWidget()) {
    // The right edge is stored as left + width because QRect::right() is one less: a window at 0
    // and 192 wide is stored as 0 to 192 and comes back 192 wide, where right() would give 191.
    const QRect g = w->geometry();
    CString text;
    text.Format("%d, %d, %d, %d, %d", m_bVisibleAtClose ? 1 : 0, g.left(), g.top(), g.left() + g.width(),
                g.top() + g.height());
    WriteProfileString(Section(), LoadStringRes(IDS_FILETREE_WINDOWPOS), text);
  }
  m_pTree.reset();
}

void CTreeFrame::ReadWindowPos(const char* text, int& visible, CRect& rect) {
  visible = 0;
  rect = CRect(0, 100, 192, 400);
  if (!text || !*text) return;
  int v[5] = {visible, static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
              static_cast<int>(rect.bottom)};
  // Reading stops at the first field that doesn't parse and the rest keep their defaults: "1, 50"
  // gives visible 1 and the rectangle (50, 100)-(192, 400).
  std::sscanf(text, "%d, %d, %d, %d, %d", &v[0], &v[1], &v[2], &v[3], &v[4]);
  visible = v[0];
  rect = CRect(v[1], v[2], v[3], v[4]);
}

BOOL CTreeFrame::Create(CWnd* parent) {
  int visible = 0;
  CRect rect;
  ReadWindowPos(GetProfileString(Section(), LoadStringRes(IDS_FILETREE_WINDOWPOS), ""), visible, rect);
  QWidget* owner = WidgetOf(parent);
  auto* w = new FilesWindow(owner, Qt::Tool);
  w->setWindowTitle("Files");
  w->setObjectName("filetree");
  // An empty or inverted rectangle falls back to the default size, 192 by 300.
  const int width = rect.right > rect.left ? static_cast<int>(rect.right - rect.left) : 192;
  const int height = rect.bottom > rect.top ? static_cast<int>(rect.bottom - rect.top) : 300;
  w->setGeometry(static_cast<int>(rect.left), static_cast<int>(rect.top), width, height);
  AttachWidget(w, true);
  m_pTree = std::make_unique<CFileTreeCtrl>();
  if (!m_pTree->Create(this)) {
    m_pTree.reset();
    return FALSE;
  }
  if (visible) w->show();
  return TRUE;
}
