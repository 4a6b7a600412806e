/*
 * Runs the program in-process and checks how marker documents are opened, saved, imported into,
 * exported and closed. The fixture starts the program with no last file to reopen; a test then
 * gets a document through Open or New, queues its answers for file dialogs, message boxes or
 * hooks, and only then calls the method or sends the menu command that will ask for them. Results
 * are read back from the project's pattern list, from the files written and from the texts the
 * boxes showed. The template test at the end needs no running program and stands outside the
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "app/marker/clippayload.h"
#include "app/marker/dragobjects.h"
#include "app/tests/programfixture.h"
#include "platform/clipboard.h"
#include "exchange/dxfoptions.h"
#include "exchange/imports.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/table.h"

namespace test_document {

using apptest::Program;

namespace {

// Reads in binary so that sizes and comparisons are of the exact bytes. A file that cannot be
// opened gives an empty string, so a search in the result fails instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Document : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // Written before Start, so that the setting is already in place when the program comes up and
    // no earlier file is opened beside the test's own.
    settings->WriteInt("User", "OpenLastFile", 0);
    ASSERT_TRUE(Start({}));
  }
  // Null stands both for a failed open and for a document of another class, as the cast gives null
  // in either case.
  CKestromDoc* Open(const std::string& path) { return dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(path.c_str())); }
  // The command hands back no document, so the new one is taken from the main window as its active
  // document.
  CKestromDoc* New() {
    app->OnFileNew();
    return Main()->GetActiveKestromDoc();
  }
};

}  // namespace

TEST_F(Document, ANestFileOpensUntitledAndSaveAsksForAProjectName) {
  // Works on a copy in the test's own folder, leaving the shared sample alone.
  std::filesystem::copy_file(apptest::ExchangeData("shirt.nst"), Path("shirt.nst"));
  CKestromDoc* doc = Open(Path("shirt.nst"));
  ASSERT_NE(doc, nullptr);
  EXPECT_GT(doc->m_Project.m_Patterns.GetCount(), 0);
  // The empty path is what makes the later save ask for a name instead of writing over the nest
  // file.
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  const std::string target = Path("from_nest.pat");
  platform::ScriptedFileDialogs files;
  // Queued before DoFileSave, which opens the file dialog and takes this answer during the call.
  files.Choose(target.c_str());
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(doc->GetPathName(), target.c_str());
  // What was written is a project file that opens again with the same patterns.
  CProject check;
  CString error;
  ASSERT_TRUE(OpenProject(target.c_str(), check, false, error)) << error.c_str();
  EXPECT_EQ(check.m_Patterns.GetCount(), doc->m_Project.m_Patterns.GetCount());
}

TEST_F(Document, TheTypeComesFromTheExtensionWithoutRegardToCase) {
  const std::string upper = WriteShirt("SHIRT.PAT");
  CKestromDoc* doc = Open(upper);
  ASSERT_NE(doc, nullptr);
  EXPECT_GT(doc->m_Project.m_Patterns.GetCount(), 0);
}

TEST_F(Document, ADxfFileIsNotADocumentAndNothingIsLeftOpen) {
  std::filesystem::copy_file(apptest::ExchangeData("shirt_plain.dxf"), Path("shirt.dxf"));
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  EXPECT_EQ(Open(Path("shirt.dxf")), nullptr);
  // An ASSERT, because the next line reads the text of a box that has to exist.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("is not a Quillomar 2000 project (.pat) or nest file (.nst)"), std::string::npos);
  EXPECT_TRUE(Documents().empty());
  EXPECT_TRUE(Main()->GetMDIChildren().empty());
}

TEST_F(Document, ADamagedProjectIsReportedAndTheProgramGoesOnWithNothingHalfLoaded) {
  const std::string good = WriteShirt("good.pat");
  std::string bytes = ReadAll(good);
  // Keeps the first half, so the file begins like a sound project and the reading runs out partway
  // through.
  bytes.resize(bytes.size() / 2);
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before Open
  // reads them.
  std::ofstream(Path("cut.pat"), std::ios::binary) << bytes;
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  EXPECT_EQ(Open(Path("cut.pat")), nullptr);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(Documents().empty());
  ASSERT_NE(Main(), nullptr);
  // The program still opens a sound file afterwards.
  EXPECT_NE(Open(good), nullptr);
}

TEST_F(Document, SavingReplacesTheFileWholeAndAFailedSaveLeavesNoHalfFile) {
  const std::string path = WriteShirt("a.pat");
  const std::string before = ReadAll(path);
  CKestromDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // Changes the content, so that the saved bytes must differ from those read into before.
  static_cast<EPattern*>(doc->m_Project.m_Patterns.GetHead())->SetName("renamed");
  // Set by hand, so that the cleared flag after the save is known to be the save's doing.
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_NE(ReadAll(path), before);
  // A temporary file left behind by the successful save would show up in this listing.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // The folders do not exist, so the file cannot be created. The document must keep its old path,
  // or the next plain save would go to the failed name.
  EXPECT_FALSE(doc->DoSave(Path("no/such/folder/x.pat").c_str()));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Path("no/such/folder/x.pat")));
  EXPECT_EQ(doc->GetPathName(), path.c_str());
}

TEST_F(Document, ImportedPatternsEndWhereTheOthersBeginAndComeSelected) {
  // Into an empty project: moved left by their own width.
  CKestromDoc* doc = New();
  ASSERT_NE(doc, nullptr);
  // Reads the same file without the document, which gives the patterns' limits before any shift.
  // With limits 5 to 15, the import below must land at -5 to 5: its right edge at the old left
  // edge, its left edge one width of 10 further.
  PatternList probe;
  CString message;
  ASSERT_EQ(ImportNativeFile(apptest::ExchangeData("front.ntv").c_str(), probe, message), ImportResult::ok);
  point2d min0, max0;
  probe.MinMaxPts(min0, max0, 0);
  probe.DestroyAll();

  CString path = apptest::ExchangeData("front.ntv").c_str();
  ASSERT_TRUE(doc->ImportNative(path, doc->m_Project.m_Patterns));
  point2d min1, max1;
  doc->m_Project.m_Patterns.MinMaxPts(min1, max1, 0);
  EXPECT_NEAR(max1.x, min0.x, 1e-9);
  EXPECT_NEAR(min1.x, min0.x - (max0.x - min0.x), 1e-9);
  for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
    EXPECT_TRUE(doc->m_Project.m_Patterns.GetNextPattern(pos)->IsSelected());

  // Into a used project: the new ones end at the smallest x of the whole list.
  const double leftBefore = min1.x;
  // New patterns are appended, so in the walk below those with an index from this count on belong
  // to the second import.
  const int countBefore = doc->m_Project.m_Patterns.GetCount();
  ASSERT_TRUE(doc->ImportNative(path, doc->m_Project.m_Patterns));
  // Starts below any real coordinate, so the first new pattern replaces it. If the list's left
  // edge was -5, the largest x among the new patterns must come out as -5 too.
  double newMax = -1e300;
  int index = 0;
  for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos; ++index) {
    EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos);
    point2d lmin, lmax;
    p->MinMaxPts(lmin, lmax);
    if (index >= countBefore) newMax = std::max(newMax, lmax.x);
  }
  EXPECT_NEAR(newMax, leftBefore, 1e-9);
}

TEST_F(Document, AReaderErrorIsShownAndAddsNothing) {
  CKestromDoc* doc = New();
  std::ofstream(Path("bad.ntv")) << "this is not a native file\n";
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  CString path = Path("bad.ntv").c_str();
  // The call has to fail with one message and leave the new project's list empty.
  EXPECT_FALSE(doc->ImportNative(path, doc->m_Project.m_Patterns));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(doc->m_Project.m_Patterns.GetCount(), 0);
}

TEST_F(Document, TheImportCommandDispatchesByExtensionWithoutRegardToCase) {
  CKestromDoc* doc = New();
  std::filesystem::copy_file(apptest::ExchangeData("shirt_plain.dxf"), Path("SHIRT.DXF"));
  bool dialogAsked = false;
  // Stands in for the options dialog; returning true is its OK. The flag proves that the
  // capitalised extension led to the DXF import.
  Hooks().importDxfOptions = [&](CWnd*, ImportDxfOptions&) {
    dialogAsked = true;
    return true;
  };
  platform::ScriptedFileDialogs files;
  files.Choose(Path("SHIRT.DXF").c_str(), 4);
  Main()->SendMessage(WM_COMMAND, ID_FILE_IMPORT, 0);
  EXPECT_TRUE(dialogAsked);
  EXPECT_GT(doc->m_Project.m_Patterns.GetCount(), 0);
  EXPECT_TRUE(doc->IsModified());
  // The chosen filter and folder are remembered for the next import, the folder with its closing
  // slash.
  EXPECT_EQ(settings->GetInt("User", "Import_Filter", -1), 4);
  EXPECT_EQ(settings->GetString("User", "Import_Dir", ""), (dir.string() + "/").c_str());
}

TEST_F(Document, ACancelledDxfDialogImportsNothing) {
  CKestromDoc* doc = New();
  // False is the dialog's Cancel.
  Hooks().importDxfOptions = [](CWnd*, ImportDxfOptions&) { return false; };
  CString path = apptest::ExchangeData("shirt_plain.dxf").c_str();
  EXPECT_FALSE(doc->ImportDXF(path, doc->m_Project.m_Patterns, 1));
  EXPECT_EQ(doc->m_Project.m_Patterns.GetCount(), 0);
}

// The options open on the unit the file states; a file whose pieces this reader does
// not read says so and leaves the project as it was.
TEST_F(Document, ADxfFileThatMakesNoPatternSaysWhyAndChangesNothing) {
  CKestromDoc* doc = Open(WriteShirt("a.pat"));
  ASSERT_NE(doc, nullptr);
  const int before = doc->m_Project.m_Patterns.GetCount();
  // No real unit is expected to be -1 here, so the check below also fails if the options were
  // never asked for.
  int unit = -1;
  Hooks().importDxfOptions = [&](CWnd*, ImportDxfOptions& options) {
    unit = options.GetUnit();
    return true;
  };
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  CString path = apptest::ExchangeData("lwpolyline_r2000.dxf").c_str();
  EXPECT_FALSE(doc->ImportDXF(path, doc->m_Project.m_Patterns, 1));
  EXPECT_EQ(unit, CUnits::MILLIMETERS);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(), std::string(path.c_str()) +
                                  "\nNo patterns were found: the file holds 31 LWPOLYLINE entities, which this reader "
                                  "does not read");
  EXPECT_EQ(doc->m_Project.m_Patterns.GetCount(), before);
  EXPECT_FALSE(doc->IsModified());
}

// The table export is offered as a DXF file named after the table, and writes a block
// of its own name for every copy, each placed by an insert, so that other programs
// draw the table.
TEST_F(Document, TheTableExportOffersADxfFileOfUniqueBlocksPlacedByInserts) {
  CKestromDoc* doc = Open(WriteShirt("a.pat"));
  ASSERT_NE(doc, nullptr);
  platform::ScriptedFileDialogs files;
  // The name is chosen without an extension, yet the result is read from table.dxf, so the export
  // has to add it.
  files.Choose(Path("table").c_str(), 1);
  Main()->SendMessage(WM_COMMAND, ID_TABLE_DXF_EXPORT, 0);
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].fileName, CString("Marker 1.dxf"));
  EXPECT_EQ(files.shown[0].defaultExt, CString("dxf"));
  const std::string written = ReadAll(Path("table.dxf"));
  const int copies = doc->m_Project.GetCurTable()->GetCopyList().GetCount();
  // A set drops repeated names, so its size equals the number of copies only if no two blocks
  // share one.
  std::set<std::string> names;
  int inserts = 0;
  // The searched text is 14 characters long, so the name starts at at + 14 and runs to the next
  // line break. Found at 100, "Collar" starts at 114 and its line ends at 120, which gives a
  // length of 120 - 100 - 14 = 6.
  for (size_t at = written.find("  0\nBLOCK\n  2\n"); at != std::string::npos; at = written.find("  0\nBLOCK\n  2\n", at + 1))
    names.insert(written.substr(at + 14, written.find('\n', at + 14) - at - 14));
  for (size_t at = written.find("  0\nINSERT\n"); at != std::string::npos; at = written.find("  0\nINSERT\n", at + 1)) ++inserts;
  EXPECT_EQ(static_cast<int>(names.size()), copies);
  EXPECT_EQ(inserts, copies);
  // The second copy of a pattern gets a number after its name to keep the block names apart.
  EXPECT_TRUE(names.count("Collar") && names.count("Collar_2"));
}

TEST_F(Document, ExportOfACapitalisedDxfNameWritesADxfFile) {
  CKestromDoc* doc = Open(WriteShirt("a.pat"));
  ASSERT_NE(doc, nullptr);
  for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
    doc->m_Project.m_Patterns.GetNextPattern(pos)->SetSelected(true);
  platform::ScriptedFileDialogs files;
  files.Choose(Path("OUT.DXF").c_str(), 2);
  Main()->SendMessage(WM_COMMAND, ID_FILE_EXPORT, 0);
  // The name is read back exactly as chosen, capitals included; a file missing under it would read
  // as empty and fail both searches.
  const std::string written = ReadAll(Path("OUT.DXF"));
  EXPECT_NE(written.find("SECTION"), std::string::npos);
  EXPECT_NE(written.find("EOF"), std::string::npos);
}

TEST_F(Document, ClosingWhileANestingRunIsListedIsRefusedAndTheDocumentStays) {
  CKestromDoc* doc = Open(WriteShirt("a.pat"));
  ASSERT_NE(doc, nullptr);
  // A plain window is enough, since the document only has to find an entry in its list of runs. It
  // is local to the test, so it must be taken off the list before the test ends.
  CWnd running;
  doc->AddNestDialog(&running);
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  Main()->GetMDIChildren()[0]->SendMessage(WM_CLOSE, 0, 0);
  qttest::Settle();
  EXPECT_EQ(boxes.LastText(), "Can't close, Tessaly Task in progress");
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Main()->GetMDIChildren().size(), 1u);
  doc->RemoveNestDialog(&running);
  EXPECT_EQ(doc->GetNestDialogCount(), 0);
  // With the list empty again the same close message goes through, which shows that the entry
  // alone held the document open.
  Main()->GetMDIChildren()[0]->SendMessage(WM_CLOSE, 0, 0);
  qttest::Settle();
  EXPECT_TRUE(Documents().empty());
}

TEST_F(Document, AutoNestIsOfferedOnlyForSelectedPatternsOnAnEmptyTable) {
  CKestromDoc* doc = Open(WriteShirt("a.pat"));
  ASSERT_NE(doc, nullptr);
  CWnd dialog;
  int opened = 0;
  // Returns the window that the command then lists as the running nest, which is why the count
  // becomes 1 below.
  Hooks().openAutoNest = [&](CKestromDoc&, CTable&, CWnd*) {
    ++opened;
    return &dialog;
  };
  auto* first = static_cast<EPattern*>(doc->m_Project.m_Patterns.GetHead());
  first->SetSelected(true);
  // The sample's table holds copies.
  EXPECT_FALSE(doc->CanAutoNest());
  ASSERT_TRUE(doc->NewTable());
  EXPECT_TRUE(doc->CanAutoNest());
  // A nest number of 3 on the selected pattern rules the command out; -1 puts it back to being
  // offered.
  first->SetNestNumber(3);
  EXPECT_FALSE(doc->CanAutoNest());
  first->SetNestNumber(-1);
  Main()->SendMessage(WM_COMMAND, ID_AUTO_NEST, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(doc->GetNestDialogCount(), 1);
  // One run at a time.
  EXPECT_FALSE(doc->CanAutoNest());
  doc->RemoveNestDialog(&dialog);
}

TEST_F(Document, OpeningTheSameFileTwiceGivesTheOpenDocument) {
  const std::string a = WriteShirt("a.pat");
  CKestromDoc* first = Open(a);
  // Compares pointers: the second open must return the same object, not another document with
  // equal content.
  EXPECT_EQ(Open(a), first);
  EXPECT_EQ(Documents().size(), 1u);
}

TEST(Templates, ANestFileMatchesThePatternTemplateBest) {
  // The strings are registered before the templates that name them by id. The fields are separated
  // by line breaks, and the fifth is the extension to match.
  CStringModule strings("tmpl", {{9130, "\n\nQM\nPattern Files (*.pat)\n.pat"}, {9131, "\n\n\nNest Files (*.nst)\n.nst"}});
  CPatDocTemplate pat(9130, RUNTIME_CLASS(CKestromDoc), nullptr, nullptr);
  CPatDocTemplate nest(9131, RUNTIME_CLASS(CKestromDoc), nullptr, nullptr);
  CDocument* found = nullptr;
  // For a .nst path the pattern template answers yesAttemptNative and the nest template only
  // maybeAttemptNative, so the stronger answer opens it as a project document. In "/m.d/shirt" the
  // dot belongs to the folder, so the file counts as having no extension and both answer
  // yesAttemptForeign.
  struct Row {
    const char* path;
    CPatDocTemplate::Confidence pat, nest;
  } rows[] = {
      {"/m/shirt.nst", CPatDocTemplate::yesAttemptNative, CPatDocTemplate::maybeAttemptNative},
      {"/m/SHIRT.NST", CPatDocTemplate::yesAttemptNative, CPatDocTemplate::maybeAttemptNative},
      {"/m/shirt.PAT", CPatDocTemplate::yesAttemptNative, CPatDocTemplate::yesAttemptForeign},
      {"/m/shirt.dxf", CPatDocTemplate::yesAttemptForeign, CPatDocTemplate::yesAttemptForeign},
      {"/m.d/shirt", CPatDocTemplate::yesAttemptForeign, CPatDocTemplate::yesAttemptForeign},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(pat.MatchDocType(r.path, found), r.pat) << r.path;
    EXPECT_EQ(nest.MatchDocType(r.path, found), r.nest) << r.path;
  }
}

TEST_F(Document, ClosingADocumentTakesItsPatternsOffTheClipboard) {
  // The service in use is kept, so that it can be put back at the end.
  platform::ClipboardService& before = platform::Clipboard();
  platform::MemoryClipboard clipboard;
  platform::SetClipboard(&clipboard);
  CKestromDoc* doc = Open(WriteShirt());
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(PutPatternsOnClipboard(doc->m_Project.m_Patterns, doc));
  EXPECT_TRUE(clipboard.IsFormatAvailable(PatternsFormat()));
  // Closing may destroy the document, so doc is not used after this call; the clipboard is asked
  // instead.
  doc->OnCloseDocument();
  EXPECT_FALSE(clipboard.IsFormatAvailable(PatternsFormat()));
  // Done before the local clipboard goes out of scope, since the program would otherwise keep a
  // pointer to a destroyed object.
  platform::SetClipboard(&before);
}

}  // namespace test_document
