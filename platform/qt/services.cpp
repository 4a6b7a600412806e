/*
 * Carries out the platform's requests for message boxes, file dialogs, clipboard data and stored
 * settings with Qt's own classes. Text crosses the border through FromCp1252 and ToCp1252, while
 * clipboard bytes pass unchanged. The two dialog services keep no state and block until the person
 * answers. The clipboard remembers the formats it has offered, and the settings look up the stored
 * spelling of a section and key before they read, write or delete.
 */
#include "platform/qt/services.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include "platform/qt/qtconv.h"
#include "platform/qt/widgetwnd.h"

namespace qt {

// Message boxes

int QtMessageBoxes::Show(const platform::MessageBoxRequest& r) {
  // The box belongs to the owner's widget, or to the active window when the owner has none, so
  // that it stays in front of the window it blocks.
  QMessageBox box(CWidgetWnd::WidgetOf(r.owner) ? CWidgetWnd::WidgetOf(r.owner) : QApplication::activeWindow());
  box.setWindowTitle(FromCp1252(r.caption));
  box.setText(FromCp1252(r.text));
  switch (r.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // One table read both ways: ids to Qt buttons when the box is built, and the pressed button back
  // to an id afterwards. A button missing from it would be shown as Ok.
  struct Pair {
    int id;
    QMessageBox::StandardButton button;
  } pairs[] = {{IDOK, QMessageBox::Ok},         {IDCANCEL, QMessageBox::Cancel}, {IDYES, QMessageBox::Yes},
               {IDNO, QMessageBox::No},         {IDABORT, QMessageBox::Abort},   {IDRETRY, QMessageBox::Retry},
               {IDIGNORE, QMessageBox::Ignore}};
  auto toQt = [&](int id) {
    for (const Pair& p : pairs)
      if (p.id == id) return p.button;
    return QMessageBox::Ok;
  };
  for (int id : platform::MessageBoxButtons(r.type)) box.addButton(toQt(id));
  box.setDefaultButton(toQt(platform::DefaultButton(r.type)));
  const int pressed = box.exec();
  for (const Pair& p : pairs)
    if (p.button == pressed) return p.id;
  // Closed without a button: Cancel when there is one, else the default.
  for (int id : platform::MessageBoxButtons(r.type))
    if (id == IDCANCEL) return IDCANCEL;
  return platform::DefaultButton(r.type);
}

// File dialogs

namespace {

// Qt reads the patterns from the parentheses at the end, separated by blanks. The name "Drawings
// (*.a)" with the patterns "*.a;*.b" becomes "Drawings (*.a *.b)"; the name's own parenthesis is
// cut so that the patterns do not appear twice.
QString QtFilterOf(const platform::FileFilter& f) {
  QString name = FromCp1252(f.name);
  const int paren = name.indexOf(QLatin1Char('('));
  if (paren >= 0) name = name.left(paren).trimmed();
  QString patterns = FromCp1252(f.patterns);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return name + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

}  // namespace

bool QtFileDialogs::Show(const platform::FileDialogRequest& r, std::vector<CString>& paths, int& filterIndex) {
  QFileDialog dlg(CWidgetWnd::WidgetOf(r.owner) ? CWidgetWnd::WidgetOf(r.owner) : QApplication::activeWindow());
  // The column setup further down needs Qt's own dialog, since a native one has no tree view to
  // find.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Opening demands files that exist. Saving keeps Qt's default mode, which accepts a new name,
  // and the overwrite option is the reverse of the request's flag.
  if (r.open) dlg.setFileMode(r.flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  else dlg.setOption(QFileDialog::DontConfirmOverwrite, !(r.flags & OFN_OVERWRITEPROMPT));
  if (!r.title.IsEmpty()) dlg.setWindowTitle(FromCp1252(r.title));
  if (!r.initialDir.IsEmpty()) dlg.setDirectory(FromCp1252(r.initialDir));
  if (!r.defaultExt.IsEmpty()) dlg.setDefaultSuffix(FromCp1252(r.defaultExt));
  QStringList filters;
  for (const platform::FileFilter& f : r.filters) filters << QtFilterOf(f);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // The platform counts filters from 1 and Qt's list from 0, so 2 selects filters[1]. An index
    // of 0 or beyond the list leaves Qt's own choice.
    const int i = r.filterIndex - 1;
    if (i >= 0 && i < filters.size()) dlg.selectNameFilter(filters[i]);
  }
  if (!r.fileName.IsEmpty()) dlg.selectFile(FromCp1252(r.fileName));
  // Qt's own size and fixed columns elide the size, type and date.
  dlg.resize(dlg.sizeHint().expandedTo(QSize(860, 500)));
  if (auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // On Cancel the caller's paths and filter index are left untouched.
  if (dlg.exec() != QDialog::Accepted) return false;
  paths.clear();
  for (const QString& p : dlg.selectedFiles()) paths.push_back(ToCp1252(p));
  // Back to counting from 1; a filter not in the list gives -1 + 1 = 0.
  filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
  return !paths.empty();
}

// Clipboard

struct QtClipboard::Watch {
  QMetaObject::Connection changed;
};

QtClipboard::QtClipboard() : watch_(std::make_unique<Watch>()) {
  // Counts changes made by other programs too. A change made here may be counted by this signal as
  // well as by the method itself, so a differing number means new contents but the size of the
  // step means nothing.
  watch_->changed = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] { ++seq_; });
}

// The lambda holds this object's pointer and the application's clipboard outlives it, so the
// connection must end here.
QtClipboard::~QtClipboard() { QObject::disconnect(watch_->changed); }

// A format without a name is told apart by its number. In a name, characters not allowed in a MIME
// type are escaped: "My Shape" ends as "My%20Shape".
QString QtClipboard::MimeTypeOf(UINT format) {
  const std::string name = platform::ClipboardFormatName(format);
  if (name.empty()) return QStringLiteral("application/x-quillomar-format-%1").arg(format);
  return QStringLiteral("application/x-quillomar-") +
         QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(name.c_str())));
}

void QtClipboard::Empty() {
  ours_.clear();
  QGuiApplication::clipboard()->clear();
  ++seq_;
}

// Qt replaces the whole contents at each call, so the formats set earlier are sent again along
// with the new one. Empty has to come first when new contents begin, or the old formats travel
// along. The clipboard takes ownership of the QMimeData.
void QtClipboard::SetData(UINT format, std::vector<std::uint8_t> bytes) {
  ours_[format] = std::move(bytes);
  auto* mime = new QMimeData;
  for (const auto& [f, b] : ours_)
    mime->setData(MimeTypeOf(f), QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
  ++seq_;
}

bool QtClipboard::IsFormatAvailable(UINT format) const {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && m->hasFormat(MimeTypeOf(format));
}

// A format that is absent gives nullopt, while one that is present without data gives an empty
// vector.
std::optional<std::vector<std::uint8_t>> QtClipboard::GetData(UINT format) const {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!m || !m->hasFormat(MimeTypeOf(format))) return std::nullopt;
  const QByteArray b = m->data(MimeTypeOf(format));
  return std::vector<std::uint8_t>(b.begin(), b.end());
}

// Settings

QtSettings::QtSettings()
    : s_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kMakerKey),
                                     QString::fromLatin1(kProductKey))) {}

QtSettings::QtSettings(const QString& path) : s_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QtSettings::~QtSettings() = default;

QString QtSettings::FileName() const { return s_->fileName(); }

// Descends one level at a time, matching each part among the groups below those already found.
// With "View/Grid" stored, "view\GRID" finds "View" first and then "View/Grid". One missing level
// makes the result empty, and doubled or trailing separators are skipped.
QString QtSettings::FindGroup(const char* section) const {
  const QString wanted = FromCp1252(CString(section)).replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString found;
  for (const QString& part : wanted.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (!found.isEmpty()) s_->beginGroup(found);
    const QStringList groups = s_->childGroups();
    if (!found.isEmpty()) s_->endGroup();
    QString match;
    for (const QString& g : groups)
      if (g.compare(part, Qt::CaseInsensitive) == 0) match = g;
    if (match.isEmpty()) return QString();
    found = found.isEmpty() ? match : found + QLatin1Char('/') + match;
  }
  return found;
}

QString QtSettings::FindKey(const QString& group, const char* key) const {
  // A missing section has no keys. Without this test the search would run over the keys at the top
  // of the file.
  if (group.isEmpty()) return QString();
  const QString wanted = FromCp1252(CString(key));
  s_->beginGroup(group);
  QString match;
  for (const QString& k : s_->childKeys())
    if (k.compare(wanted, Qt::CaseInsensitive) == 0) match = k;
  s_->endGroup();
  return match;
}

CString QtSettings::GetString(const char* section, const char* key, const char* def) const {
  const QString group = FindGroup(section);
  const QString k = FindKey(group, key);
  if (k.isEmpty()) return CString(def ? def : "");
  return ToCp1252(s_->value(group + QLatin1Char('/') + k).toString());
}

bool QtSettings::HasKey(const char* section, const char* key) const { return !FindKey(FindGroup(section), key).isEmpty(); }

bool QtSettings::WriteString(const char* section, const char* key, const char* value) {
  if (!section || !*section || !key || !*key) return false;
  // The stored spelling is used again when there is one, so that writing "SIZE" over "Size"
  // replaces the value instead of adding a second key that lookups could confuse with it.
  QString group = FindGroup(section);
  if (group.isEmpty()) group = FromCp1252(CString(section)).replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString k = FindKey(group, key);
  if (k.isEmpty()) k = FromCp1252(CString(key));
  s_->setValue(group + QLatin1Char('/') + k, FromCp1252(CString(value ? value : "")));
  s_->sync();
  return s_->status() == QSettings::NoError;
}

bool QtSettings::DeleteKey(const char* section, const char* key) {
  const QString group = FindGroup(section);
  const QString k = FindKey(group, key);
  if (k.isEmpty()) return false;
  s_->remove(group + QLatin1Char('/') + k);
  s_->sync();
  return s_->status() == QSettings::NoError;
}

bool QtSettings::DeleteSection(const char* section) {
  const QString group = FindGroup(section);
  if (group.isEmpty()) return false;
  // Removing a group takes its keys and the groups below it along.
  s_->remove(group);
  s_->sync();
  return s_->status() == QSettings::NoError;
}

// Lists the keys directly in the section, in their stored spelling; those of groups below it are
// not included.
std::vector<CString> QtSettings::GetKeys(const char* section) const {
  std::vector<CString> out;
  const QString group = FindGroup(section);
  if (group.isEmpty()) return out;
  s_->beginGroup(group);
  for (const QString& k : s_->childKeys()) out.push_back(ToCp1252(k));
  s_->endGroup();
  return out;
}

}  // namespace qt
