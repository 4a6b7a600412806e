/*
 * Tests the Qt settings file, clipboard and printing against real files and Qt's own clipboard.
 * The print dialog tests queue a scripted user first, since PrintView returns only once its dialog
 * has closed. The script sets the controls and clicks the buttons, and the checks afterwards read
 * what the probe views recorded and what landed in the PDF. Files are written to temporary folders
 * that vanish with each test.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "platform/clipboard.h"
#include "platform/document.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/printing.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/services.h"
#include "platform/qt/tests/qttestsupport.h"

namespace test_qtservices {

TEST(QtSettings, SectionsAndKeysIgnoreCaseNestAndKeepTheBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Quillomar.ini");
  {
    qt::QtSettings s(path);
    EXPECT_TRUE(s.WriteString("Dialogs", "ArcDlg", "120, 80"));
    EXPECT_TRUE(s.WriteString("Layout\\Primary", "Bar State", "00ff"));
    EXPECT_TRUE(s.WriteInt("Units", "type", 2));
    // Neither 0xE9 nor 0x80 is valid UTF-8 here, so a store that decoded the value as UTF-8 would
    // lose these bytes.
    EXPECT_TRUE(s.WriteString("User", "Pattern", "Caf\xE9 \x80"));  // Windows-1252 bytes
    EXPECT_EQ(s.GetString("dialogs", "arcdlg", ""), "120, 80");
    EXPECT_TRUE(s.WriteString("DIALOGS", "ARCDLG", "1, 2"));  // the stored spelling stays
    // The second write differs from the first in case alone, so it must replace the value and not
    // add a second key.
    EXPECT_EQ(s.GetKeys("Dialogs").size(), 1u);
  }
  // Saved at once: a second reader sees everything.
  qt::QtSettings again(path);
  EXPECT_EQ(again.GetString("Dialogs", "ArcDlg", ""), "1, 2");
  EXPECT_EQ(again.GetString("layout\\primary", "bar state", ""), "00ff");
  EXPECT_EQ(again.GetInt("Units", "Type", 0), 2);
  EXPECT_EQ(again.GetString("User", "Pattern", ""), "Caf\xE9 \x80");
  EXPECT_EQ(again.GetString("User", "Missing", "default"), "default");
  EXPECT_FALSE(again.HasKey("Nowhere", "x"));
  EXPECT_TRUE(again.DeleteKey("dialogs", "arcdlg"));
  EXPECT_FALSE(again.HasKey("Dialogs", "ArcDlg"));
  // Deleting the outer section takes the nested Layout\Primary with it.
  EXPECT_TRUE(again.DeleteSection("Layout"));
  EXPECT_FALSE(again.HasKey("Layout\\Primary", "Bar State"));
  // The file of the maker's key lives in the user's config folder.
  qt::QtSettings user;
  EXPECT_TRUE(user.FileName().endsWith("Tavelcor/Quillomar 2000.ini")) << user.FileName().toStdString();
}

TEST(QtClipboard, FormatsByNameTravelOnTheSystemClipboard) {
  qt::QtClipboard clip;
  // This hands out a pointer to a local object, so the end of the test sets it back to null before
  // clip is destroyed.
  platform::SetClipboard(&clip);
  const UINT scrap = RegisterClipboardFormat("TVC Ostrel Editor Scrap");
  const UINT copies = RegisterClipboardFormat("Copies");
  const std::uint64_t before = clip.GetSequenceNumber();
  clip.Empty();
  clip.SetData(scrap, {1, 2, 3});
  clip.SetData(copies, {9});
  EXPECT_GT(clip.GetSequenceNumber(), before);
  EXPECT_TRUE(clip.IsFormatAvailable(scrap));
  EXPECT_EQ(*clip.GetData(scrap), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(*clip.GetData(copies), std::vector<std::uint8_t>{9});
  // Another program's content (text) holds none of our formats.
  QGuiApplication::clipboard()->setText("plain");
  // setText replaced the whole clipboard content, so the formats set above are gone with it.
  EXPECT_FALSE(clip.IsFormatAvailable(scrap));
  EXPECT_FALSE(clip.GetData(scrap).has_value());
  // Each space of the registered name is written as %20, since a MIME type can't hold blanks.
  EXPECT_EQ(qt::QtClipboard::MimeTypeOf(scrap).toStdString(), "application/x-quillomar-TVC%20Ostrel%20Editor%20Scrap");
  platform::SetClipboard(nullptr);
}

namespace {

// Prints two pages. The page numbers are collected in order, while area and textHeight are
// overwritten by each call and so describe the last page.
class TwoPages : public CView {
 public:
  std::vector<UINT> pages;
  CRect area;
  int textHeight = 0;
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    info->SetMaxPage(2);
    return TRUE;
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    pages.push_back(info->m_nCurPage);
    area = info->m_rectDraw;
    EXPECT_TRUE(dc->IsPrinting());
    CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 0));
    dc->SelectObject(&hatch);
    dc->Rectangle(100, 100, 1200, 900);
    dc->TextOut(100, 1000, "page");
    // Measured in printer units. The test expects more than 16 * 1200 / 96 * 3 / 4 = 150, whereas
    // a font sized in screen pixels would be about 16 high.
    textHeight = dc->GetTextExtent("Mg").cy;
  }
};

// A view that can print what is selected, and records the range each page saw.
class SelectionView : public CView {
 public:
  bool offer = true;
  std::vector<bool> selection;
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    // Without this call the dialog's selection button stays disabled, which is the third case of
    // the test below.
    if (offer) info->EnableSelection();
    return TRUE;
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    selection.push_back(info->PrintSelection());
    dc->TextOut(100, 100, "page");
  }
};

}  // namespace

TEST(Printing, ThePrintDialogOffersSelectionOnlyWhereTheViewEnablesItAndPrintsTheChosenRange) {
  QTemporaryDir dir;
  struct Case {
    bool offer;
    bool clickSelection;
    bool printed;  // what OnPrint saw
  };
  // The third case clicks a disabled button, so the click must change nothing and the page sees no
  // selection.
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.offer << c.clickSelection);
    SelectionView view;
    view.offer = c.offer;
    // Each case gets its own file name, so no earlier output exists and the dialog has no reason
    // to ask about replacing it.
    const std::string stem = dir.filePath(c.offer ? (c.clickSelection ? "sel" : "all") : "none").toStdString();
    bool enabled = false, allChecked = false;
    qt::ScriptedModals modals;
    modals.Then([&](CWidgetWnd& d) {
      EXPECT_EQ(d.GetWindowTextString(), "Print");
      // Read before any click, so these are the states the dialog opens with.
      enabled = d.GetDlgItem(CPrintDialog::IDC_PRINT_SELECTION)->IsWindowEnabled();
      allChecked = d.IsDlgButtonChecked(CPrintDialog::IDC_PRINT_ALL) != 0;
      if (c.clickSelection) qt::ClickButton(d, CPrintDialog::IDC_PRINT_SELECTION);
      d.SetDlgItemText(CPrintDialog::IDC_PRINT_FILE, stem.c_str());  // ".pdf" is added
      qt::ClickButton(d, IDOK);
    });
    qt::PrintView(&view);
    EXPECT_EQ(modals.run, 1);
    EXPECT_EQ(enabled, c.offer);
    EXPECT_TRUE(allChecked);
    // One entry means one page, and its value is the range that page saw.
    EXPECT_EQ(view.selection, std::vector<bool>{c.printed});
    EXPECT_GT(QFileInfo(QString::fromStdString(stem + ".pdf")).size(), 0);
  }
}

TEST(Printing, ThePrintDialogRefusesAnEmptyNameAndAsksBeforeReplacingAFile) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("old.pdf");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  SelectionView view;
  platform::ScriptedMessageBoxes boxes;
  // The answers are used in order: OK to the note about the empty name, No to the first question
  // about replacing, Yes to the second.
  boxes.Answer(IDOK).Answer(IDNO).Answer(IDYES);
  bool openAfterEmpty = false, openAfterNo = false;
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& d) {
    d.SetDlgItemText(CPrintDialog::IDC_PRINT_FILE, "  ");
    qt::ClickButton(d, IDOK);
    // Noted while the script runs, because the dialog has closed by the time PrintView returns.
    openAfterEmpty = d.IsWindowVisible();
    d.SetDlgItemText(CPrintDialog::IDC_PRINT_FILE, existing.toStdString().c_str());
    qt::ClickButton(d, IDOK);
    openAfterNo = d.IsWindowVisible();
    qt::ClickButton(d, IDOK);
  });
  qt::PrintView(&view);
  EXPECT_TRUE(openAfterEmpty);
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].text.str(), "Please enter the name of the PDF file to print to.");
  EXPECT_EQ(boxes.shown[1].text.str(), existing.toStdString() + " already exists.\nDo you want to replace it?");
  // Of the three clicks on OK only the last one printed.
  EXPECT_EQ(view.selection.size(), 1u);
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

TEST(Printing, BrowseFillsInTheFileAndCancelPrintsNothing) {
  SelectionView view;
  platform::ScriptedFileDialogs files;
  files.Choose("/tmp/somewhere/shirt.pdf");
  CString shown;
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& d) {
    qt::ClickButton(d, CPrintDialog::IDC_PRINT_BROWSE);
    d.GetDlgItemText(CPrintDialog::IDC_PRINT_FILE, shown);
    qt::ClickButton(d, IDCANCEL);
  });
  qt::PrintView(&view);
  EXPECT_EQ(modals.run, 1);
  ASSERT_EQ(files.shown.size(), 1u);
  // The browse button asks for a file to save, not for one to open.
  EXPECT_FALSE(files.shown.front().open);
  EXPECT_EQ(shown, "/tmp/somewhere/shirt.pdf");
  EXPECT_TRUE(view.selection.empty());
}

TEST(Printing, AViewPrintsEachPageOntoAPdfThroughTheDrawingInterface) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("table.pdf").toStdString();
  TwoPages view;
  ASSERT_TRUE(qt::PrintViewToPdf(&view, path.c_str()));
  EXPECT_EQ(view.pages, (std::vector<UINT>{1, 2}));
  EXPECT_GT(view.area.Width(), 1000);  // device units of the printer, not of the screen
  // The stock font as large on paper as on a screen: 16 pixels at 96 dots an inch.
  EXPECT_GT(view.textHeight, 16 * 1200 / 96 * 3 / 4);
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // The character after Page matters: it keeps the /Type /Pages node of the page tree out of the
  // count. The three patterns allow for different separators.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
  // A file that can't be created makes the call return false.
  EXPECT_FALSE(qt::PrintViewToPdf(&view, (dir.path() + "/no/such/folder/x.pdf").toStdString().c_str()));
}

}  // namespace test_qtservices
