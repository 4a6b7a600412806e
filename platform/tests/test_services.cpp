/*
 * Checks the services that stand between the program and its user: message boxes, file dialogs,
 * resource lookup, bitmaps, brushes, tooltips and the document and template cycle. Most helpers
 * work by scope: a scripted dialog object, a resource module or a frame factory takes effect when
 * constructed and gives way when destroyed, so the order of declaration and the inner blocks
 * matter. Scripted objects hand out queued answers in order and log what was asked. The document
 * tests replace real frames with window-less ones, so that creating, saving, closing and reopening
 * run without a desktop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/document.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/recorddc.h"
#include "platform/strings.h"
#include "platform/tooltip.h"
#include "platform/uires.h"
#include "platform/winapp.h"
#include "platform/wnd.h"

namespace test_services {

TEST(MessageBoxes, DefaultButtonsFollowTheType) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNOCANCEL, IDYES},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
               {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
               {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}};
  // The type is streamed into the failure text because the loop gives all rows the same source
  // line.
  for (const Case& c : cases) EXPECT_EQ(platform::DefaultButton(c.type), c.answer) << c.type;
}

TEST(MessageBoxes, AScriptAnswersInOrderAndLogsEveryBox) {
  // The application name becomes the caption of boxes that give none, as the check on
  // shown[0].caption expects.
  CWinApp app("Quillomar");
  CStringModule strings("test", {{60001, "From the table"}});
  platform::ScriptedMessageBoxes boxes;
  // Two answers are queued for three boxes, so the third falls back to its default button and
  // raises unexpected to 1.
  boxes.Answer(IDNO).Answer(IDCANCEL);
  EXPECT_EQ(AfxMessageBox("First?", MB_YESNO), IDNO);
  // The unsigned argument picks the overload that takes a string id, and the text comes from the
  // table registered above.
  EXPECT_EQ(AfxMessageBox(60001u, MB_OKCANCEL), IDCANCEL);
  // Unscripted: the default button, counted.
  EXPECT_EQ(AfxMessageBox("Third", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].text, "First?");
  EXPECT_EQ(boxes.shown[0].caption, "Quillomar");
  EXPECT_EQ(boxes.shown[1].text, "From the table");
  EXPECT_EQ(boxes.unexpected, 1);
  {
    // A nested script takes over completely: its box is logged in inner only, so the outer log
    // goes from 3 to 4 with the box after the block.
    platform::ScriptedMessageBoxes inner;
    AfxMessageBox("Inner");
    EXPECT_EQ(inner.shown.size(), 1u);
  }
  AfxMessageBox("Outer again");  // the outer script is back in force
  EXPECT_EQ(boxes.shown.size(), 4u);
}

TEST(FileDialogs, FiltersDefaultExtensionsAndCancel) {
  // The text is a run of name and pattern pairs split by bars and closed by a double bar. A lone
  // bar holds no pair and gives an empty list.
  auto filters = platform::ParseFileFilter("Pattern Files (*.pat)|*.pat|All Files (*.*)|*.*||");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "Pattern Files (*.pat)");
  EXPECT_EQ(filters[1].patterns, "*.*");
  EXPECT_TRUE(platform::ParseFileFilter("|").empty());

  platform::ScriptedFileDialogs dialogs;
  // Answers are used up one per DoModal: a bare name, a name with its own extension under filter
  // 2, then a cancel.
  dialogs.Choose("/tmp/a/shirt").Choose("/tmp/a.b/shirt.dxf", 2).Cancel();
  // The default extension is given here with a dot and in save2 without one. Both forms are
  // accepted, and the log holds it as "pat".
  CFileDialog save(FALSE, ".pat", "shirt", OFN_OVERWRITEPROMPT, "Patterns|*.pat||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "/tmp/a/shirt.pat");  // the default extension added
  EXPECT_EQ(save.GetFileName(), "shirt.pat");
  EXPECT_EQ(save.GetFileTitle(), "shirt");
  EXPECT_EQ(save.GetFileExt(), "pat");
  CFileDialog save2(FALSE, "pat");
  ASSERT_EQ(save2.DoModal(), IDOK);
  EXPECT_EQ(save2.GetPathName(), "/tmp/a.b/shirt.dxf");  // a name with its own extension keeps it
  EXPECT_EQ(save2.m_ofn.nFilterIndex, 2);
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  // After a cancel the path is empty, so a caller that ignores the result of DoModal gets no stale
  // name.
  EXPECT_TRUE(open.GetPathName().IsEmpty());
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_FALSE(dialogs.shown[0].open);
  EXPECT_EQ(dialogs.shown[0].defaultExt, "pat");
  EXPECT_EQ(dialogs.shown[0].fileName, "shirt");
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST(UiResources, FoundAlongTheChainProgramFirst) {
  // A module takes part in lookup from construction to destruction. The flag true on the second
  // module below marks it as the program, which is searched first.
  CUiResourceModule library("library");
  library.AddMenu(700, MenuRes{{MenuPopup("&File", {MenuCommand("&Open", 57601)})}})
      .AddAccelerators(700, {{FVIRTKEY | FCONTROL, 'O', 57601}})
      .AddPicture(PictureKind::cursor, 9151, PictureRes({"k.", ".k"}, 1, 1))
      .AddDialog(130, DialogRes{"Library", {DlgEdit(1000).Range(0, 10)}});
  const MenuRes* menu = FindMenuRes(700);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->items[0].items[0].id, 57601u);
  EXPECT_TRUE(menu->items[0].IsPopup());
  {
    // Both modules define dialog 130, so the program's hides the library's until this block ends.
    // Lookup goes on per resource: cursor 9151 is absent here and is still found in the library.
    CUiResourceModule program("program", true);
    program.AddDialog(130, DialogRes{"Program", {}});
    EXPECT_EQ(FindDialogRes(130)->caption, "Program");
    // Kinds are apart: a bitmap 9151 is no cursor 9151.
    EXPECT_EQ(FindPictureRes(PictureKind::bitmap, 9151), nullptr);
    EXPECT_EQ(FindPictureRes(PictureKind::cursor, 9151)->hotX, 1);
  }
  const DialogRes* dlg = FindDialogRes(130);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->caption, "Library");
  ASSERT_NE(dlg->Find(1000), nullptr);
  EXPECT_TRUE(dlg->Find(1000)->HasRange());
  // A control id that the dialog lacks gives null, as does a menu id that no module defines.
  EXPECT_EQ(dlg->Find(1001), nullptr);
  EXPECT_EQ((*FindAcceleratorRes(700))[0].key, 'O');
  EXPECT_EQ(FindMenuRes(701), nullptr);
}

TEST(UiResources, BitmapsLoadFromPicturesWithTransparency) {
  CUiResourceModule mod("pictures");
  // The rows hold 2, 1 and 3 characters. The longest sets the width and the number of rows the
  // height, giving 3 by 3, so (2, 0) lies past the end of "kw" but inside the bitmap.
  mod.AddPicture(PictureKind::bitmap, 300, PictureRes({"kw", "r", "..y"}));
  CBitmap bmp;
  ASSERT_TRUE(bmp.LoadBitmap(300));
  EXPECT_EQ(bmp.GetSize(), CSize(3, 3));
  EXPECT_EQ(bmp.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(bmp.GetPixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(bmp.GetPixel(2, 0), CBitmap::kTransparent);  // short rows are transparent
  EXPECT_EQ(bmp.GetPixel(0, 2), CBitmap::kTransparent);
  EXPECT_EQ(bmp.GetPixel(2, 2), RGB(255, 220, 0));
  // Reading outside the bitmap gives the transparent value and no error.
  EXPECT_EQ(bmp.GetPixel(9, 9), CBitmap::kTransparent);
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(301));
  CBitmap huge;
  // 100000 by 100000 is 10,000,000,000 pixels, more than a 32-bit int can count, so the size has
  // to be refused before it is multiplied in that width.
  EXPECT_FALSE(huge.CreateBitmap(100000, 100000));
}

TEST(Brushes, HatchedBrushesReachTheRecorder) {
  CBrush hatch(HS_DIAGCROSS, RGB(10, 20, 30));
  ASSERT_NE(hatch.GetSafeHandle(), nullptr);
  EXPECT_EQ(hatch.GetInfo().style, BS_HATCHED);
  EXPECT_EQ(hatch.GetInfo().hatch, HS_DIAGCROSS);
  CBrush bad;
  // Hatch styles run from 0 to 5, HS_DIAGCROSS being the last, so 6 is the first value outside the
  // range.
  EXPECT_FALSE(bad.CreateHatchBrush(6, 0));
  CRecordDC dc;
  dc.SelectObject(&hatch);
  const POINT pts[] = {{0, 0}, {10, 0}, {10, 10}};
  dc.Polygon(pts, 3);
  const DCRecord* poly = dc.Last(DCOp::Polygon);
  ASSERT_NE(poly, nullptr);
  // The record carries the drawing state in force at the call, so the brush is checked through the
  // record and not through the DC.
  EXPECT_EQ(poly->state.brush.style, BS_HATCHED);
  EXPECT_EQ(poly->state.brush.hatch, HS_DIAGCROSS);
  EXPECT_EQ(poly->state.brush.color, RGB(10, 20, 30));
}

TEST(ToolTips, ToolsAreReplacedByOwnerAndTheLastDrawnIsOnTop) {
  CToolTipCtrl tips;
  // Only the addresses matter: they serve as owner keys, and the values are not used.
  int a = 0, b = 0;
  // The corners come reversed and stand for (0, 0, 10, 10), so the point (6, 6) lies in both tools
  // and the later one, B, answers.
  tips.ReplaceTool(&a, CRect(10, 10, 0, 0), "A");  // normalised
  tips.ReplaceTool(&b, CRect(5, 5, 20, 20), "B");
  EXPECT_EQ(tips.GetToolCount(), 2);
  EXPECT_EQ(tips.HitTest(CPoint(6, 6))->text, "B");
  // Replacing keeps the count at 2 but moves A to the top, so (6, 6) now gives A, while (15, 15)
  // lies outside A and still gives B.
  tips.ReplaceTool(&a, CRect(0, 0, 10, 10), "A again");
  EXPECT_EQ(tips.GetToolCount(), 2);
  EXPECT_EQ(tips.HitTest(CPoint(6, 6))->text, "A again");
  EXPECT_EQ(tips.HitTest(CPoint(15, 15))->text, "B");
  EXPECT_EQ(tips.HitTest(CPoint(25, 25)), nullptr);
  // Switching the control off silences hit testing: (15, 15) found B a moment ago and now finds
  // nothing.
  tips.Activate(false);
  EXPECT_EQ(tips.HitTest(CPoint(15, 15)), nullptr);
}

// Documents made by templates, with a frame factory that makes window-less frames.

namespace {

class ValueDoc : public CDocument {
  // The template creates the document from its runtime class alone, which needs this macro and its
  // IMPLEMENT counterpart. The same goes for PlainView.
  DECLARE_DYNCREATE(ValueDoc)
 public:
  int value = 0;
  void DeleteContents() override { value = 0; }
  // One int is written and read by the same method, so the two branches must keep the same order
  // and types or a saved file no longer reads back.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  }
};
IMPLEMENT_DYNCREATE(ValueDoc, CDocument)

class PlainView : public CView {
  DECLARE_DYNCREATE(PlainView)
 public:
  // Counts the calls, so that a test can tell one initial update from none or several.
  int initialUpdates = 0;
  void OnInitialUpdate() override { ++initialUpdates; }
};
IMPLEMENT_DYNCREATE(PlainView, CView)

// The window of a view and the frame around it.
class FakeFrame;
class FakeViewWnd : public CWnd {
 public:
  explicit FakeViewWnd(CWnd* frame) : frame_(frame) {}
  // Leads from the view's window back to the frame that contains it.
  CWnd* GetParentFrame() const override { return frame_; }

 private:
  // Not owned: the frame holds this window as a member and so outlives it.
  CWnd* frame_;
};

class FakeFrame : public CWnd {
 public:
  // The list belongs to the factory and is held by reference, so the factory has to outlive its
  // frames. Passing this to viewWnd_ is fine here because its constructor only stores the pointer.
  FakeFrame(CDocument* doc, std::vector<FakeFrame*>& live) : live_(live), viewWnd_(this) {
    view_ = new PlainView;
    view_->SetViewWnd(&viewWnd_);
    // Ties view and document together, which is what lets a test reach the document through
    // view_->GetDocument().
    doc->AddView(view_);
    live_.push_back(this);
  }
  ~FakeFrame() override { std::erase(live_, this); }
  // The view goes first, while its window viewWnd_ still exists, and losing its last view closes
  // the document. Frames are made with new, so the object can delete itself, and no member may be
  // touched after that.
  BOOL DestroyWindow() override {
    delete view_;
    delete this;
    return TRUE;
  }
  PlainView* view_;

 private:
  std::vector<FakeFrame*>& live_;
  FakeViewWnd viewWnd_;
};

class FakeFactory : public CDocFrameFactory {
 public:
  // The setter returns the factory it replaces, and the destructor puts that one back. The tests
  // declare the factory before the CWinApp, so the application is destroyed first.
  FakeFactory() : old_(SetDocFrameFactory(this)) {}
  ~FakeFactory() override { SetDocFrameFactory(old_); }
  CWnd* CreateFrame(CDocTemplate*, CDocument* doc, CWnd*) override { return new FakeFrame(doc, live); }
  void InitialUpdateFrame(CWnd* frame, CDocument*, BOOL) override {
    // The cast holds because CreateFrame makes nothing but FakeFrame objects.
    static_cast<FakeFrame*>(frame)->view_->OnInitialUpdate();
  }
  std::vector<FakeFrame*> live;

 private:
  CDocFrameFactory* old_;
};

struct TempDir {
  // The process id keeps test programs that run at the same time out of each other's folder.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qm_docs_" + std::to_string(::getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string File(const char* name) const { return (path / name).string(); }
};

}  // namespace

TEST(DocumentFrames, TemplatesMakeTitledDocumentsThatCloseWithTheirLastFrame) {
  // The string is split at line breaks into window title, document name, new-file name, filter
  // name and filter extension. It starts with a break, so the title is empty and GetDocString
  // returns false for it.
  CStringModule strings("docs", {{5001, "\nValue\nValue\nValue Files (*.val)\n.val"}});
  FakeFactory factory;
  CWinApp app;
  // The frame class is null because the installed factory makes the frames.
  app.AddDocTemplate(new CMultiDocTemplate(5001, RUNTIME_CLASS(ValueDoc), nullptr, RUNTIME_CLASS(PlainView)));
  POSITION tp = app.GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = app.GetNextDocTemplate(tp);
  CString s;
  EXPECT_TRUE(tmpl->GetDocString(s, CDocTemplate::filterExt));
  EXPECT_EQ(s, ".val");
  EXPECT_FALSE(tmpl->GetDocString(s, CDocTemplate::windowTitle));

  app.OnFileNew();
  app.OnFileNew();
  ASSERT_EQ(tmpl->GetDocCount(), 2);
  ASSERT_EQ(factory.live.size(), 2u);
  // GetNextDoc moves pos on, so the second call below returns the second document.
  POSITION pos = tmpl->GetFirstDocPosition();
  CDocument* first = tmpl->GetNextDoc(pos);
  EXPECT_EQ(first->GetTitle(), "Value1");
  EXPECT_EQ(tmpl->GetNextDoc(pos)->GetTitle(), "Value2");
  EXPECT_EQ(factory.live[0]->view_->initialUpdates, 1);

  // The frame closing takes the view, and the document with its last view.
  platform::ScriptedMessageBoxes boxes;
  // The frame removes itself from live, so what was live[1] becomes live[0].
  factory.live[0]->DestroyWindow();
  EXPECT_EQ(tmpl->GetDocCount(), 1);
  app.CloseAllDocuments();
  EXPECT_EQ(tmpl->GetDocCount(), 0);
  EXPECT_TRUE(factory.live.empty());
  // Neither document was modified, so closing them must not ask anything.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(DocumentFrames, SaveOrDiscardAsksAndSavesWhereTheUserSays) {
  CStringModule strings("docs", {{5002, "\nValue\nValue\nValue Files (*.val)\n.val"}});
  TempDir dir;
  FakeFactory factory;
  CWinApp app;
  app.AddDocTemplate(new CMultiDocTemplate(5002, RUNTIME_CLASS(ValueDoc), nullptr, RUNTIME_CLASS(PlainView)));
  app.OnFileNew();
  auto* doc = static_cast<ValueDoc*>(factory.live.at(0)->view_->GetDocument());
  doc->value = 7;
  doc->SetModifiedFlag();

  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedFileDialogs files;
  // One answer is used by each question: Cancel for CanCloseFrame, then Yes for each of the next
  // two SaveModified calls.
  boxes.Answer(IDCANCEL).Answer(IDYES).Answer(IDYES);
  EXPECT_FALSE(doc->CanCloseFrame(factory.live[0]));  // Cancel keeps it
  EXPECT_EQ(boxes.LastText(), "Save changes to Value1?");
  // A cancelled Save As makes SaveModified return false although the user said Yes, so the close
  // stops and the changes stay.
  files.Cancel();
  EXPECT_FALSE(doc->SaveModified());  // Yes, then the Save As is cancelled
  files.Choose(dir.File("seven").c_str());
  EXPECT_TRUE(doc->SaveModified());   // Yes, saved where chosen, with the extension
  EXPECT_EQ(doc->GetPathName(), dir.File("seven.val"));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(files.shown.back().defaultExt, "val");
  EXPECT_EQ(files.shown.back().filters.at(0).patterns, "*.val");
  // The save cleared the modified flag, so this returns true without a box and the count stays at
  // 3.
  EXPECT_TRUE(doc->SaveModified());  // nothing to ask now
  EXPECT_EQ(boxes.shown.size(), 3u);

  // No: discards; the document closes without saving.
  doc->value = 8;
  doc->SetModifiedFlag();
  boxes.Answer(IDNO);
  // This ends the document along with its frame, so doc must not be used from here on.
  doc->OnFileClose();
  EXPECT_TRUE(factory.live.empty());

  // Opening the saved file reads it back; opening it again finds the open document.
  CDocument* again = app.OpenDocumentFile(dir.File("seven.val").c_str());
  ASSERT_NE(again, nullptr);
  // The file holds 7. The 8 set before the discarding close never reached it.
  EXPECT_EQ(static_cast<ValueDoc*>(again)->value, 7);
  EXPECT_EQ(app.OpenDocumentFile(dir.File("seven.val").c_str()), again);
  // A file that cannot be read: a message, no document, no frame left behind.
  boxes.shown.clear();
  boxes.Answer(IDOK);
  EXPECT_EQ(app.OpenDocumentFile(dir.File("none.val").c_str()), nullptr);
  EXPECT_EQ(boxes.shown.size(), 1u);
  // The one frame left belongs to seven.val, so the failed open cleaned up its own.
  EXPECT_EQ(factory.live.size(), 1u);
  EXPECT_EQ(boxes.unexpected, 0);
  app.CloseAllDocuments();
}

}  // namespace test_services
