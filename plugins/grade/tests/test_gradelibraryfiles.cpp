// The grader's library files: opened from the Library menu (a damaged or foreign file
// refused with the open library kept), saved under a name, and written by Done only
// when changed, never over "UNTITLED" without a name given.
#include <gtest/gtest.h>

#include <fstream>

#include "plugins/grade/tests/graderwindow.h"

namespace test_gradelibraryfiles {

using namespace graderwin;
using namespace gradeid;

// Each test has its own empty "GR Library" folder from the base fixture, so the files found there
// are the ones the test caused.
class LibraryFiles : public GraderWindow {
 protected:
  // A library file of count sizes written by our own writer.
  std::string Write(const char* name, int count) {
    GRLibrary library;
    // The base is the middle size: index 1 of 3, or index 2 of 5.
    library.GetSizes() = Sizes(count, count / 2);
    auto* pattern = new GRPattern;
    pattern->SetName("Front");
    auto* point = new GRInfoEnd;
    point->SetName("Neck");
    point->SetSize(count);
    pattern->GetPoints().AddTail(point);
    library.AddPattern(pattern);
    const std::string path = (folder / "GR Library" / name).string();
    library.Export(path.c_str());
    return path;
  }
  // Asks the view each time, so it sees the library open at that moment; the grader has to be
  // open.
  int LibrarySizes() { return view->GetGRLib()->GetSizes().GetSize(); }
};

TEST_F(LibraryFiles, ADamagedFileIsRefusedWithItsReasonAndTheOpenLibraryStays) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  const std::string path = (folder / "GR Library" / "broken.grl").string();
  // The header promises 99999 sizes but a single name follows, so the import has to fail on the
  // content.
  std::ofstream(path, std::ios::binary) << "SIZE COUNT 99999\r\nBASE SIZE 0\r\nS\r\n";
  // The file choice and the message box answer are queued first, because the command runs both
  // dialogs before it returns.
  files.Choose(path.c_str());
  boxes.Answer(IDOK);
  GraderCommand(ID_LIB_OPEN);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("line"), std::string::npos) << boxes.LastText();
  EXPECT_EQ(LibrarySizes(), 3);
  EXPECT_EQ(view->GetGRLib()->GetPatterns().GetCount(), 1);
}

TEST_F(LibraryFiles, ALibraryOfAnotherSizeCountIsRefusedFromTheMenu) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  // Five sizes against the three of the open library; the file itself is well formed, so only the
  // count can cause the refusal.
  files.Choose(Write("five.grl", 5).c_str());
  boxes.Answer(IDOK);
  GraderCommand(ID_LIB_OPEN);
  EXPECT_EQ(boxes.LastText(), "Sizes do not match current library");
  EXPECT_EQ(LibrarySizes(), 3);
}

TEST_F(LibraryFiles, AMatchingLibraryIsTakenAndShownWithItsFileName) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  const std::string path = Write("three.grl", 3);
  files.Choose(path.c_str());
  GraderCommand(ID_LIB_OPEN);
  EXPECT_EQ(boxes.shown.size(), 0u);
  EXPECT_EQ(LibrarySizes(), 3);
  ASSERT_EQ(view->GetGRLib()->GetPatterns().GetCount(), 1);
  // The old and new libraries both have three sizes and one pattern, so the file name shown is
  // what tells them apart.
  EXPECT_EQ(frame->m_wndLibrary.FileNameText()->GetWindowTextString(), path.c_str());
}

TEST_F(LibraryFiles, DoneWritesNoFileForAnUnchangedLibrary) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  GraderCommand(ID_GRADER_DONE);
  EXPECT_FALSE(Find());
  // The folder was created empty and this test writes nothing to it, so any file here would come
  // from Done.
  EXPECT_TRUE(std::filesystem::is_empty(folder / "GR Library"));
}

TEST_F(LibraryFiles, DoneAsksForANameBeforeWritingANewLibraryMadeOnSelectedPatterns) {
  Add(Box("Front", 0, 0, 6, 8));
  // The box has no grading yet, so the options dialog is answered with a new library. The next
  // scripted dialog then adds three sizes and accepts them.
  AnswerOptions(IDC_BUTTON1);
  modals.Then([](CWidgetWnd& d) {
    for (int i = 0; i < 3; ++i) qt::ClickButton(d, IDC_BUTTON1);
    qt::ClickButton(d, IDOK);
  });
  ASSERT_TRUE(Command(ID_GRADER));
  const std::string path = (folder / "GR Library" / "shirts.grl").string();
  files.Choose(path.c_str());
  GraderCommand(ID_GRADER_DONE);
  EXPECT_FALSE(Find());
  ASSERT_EQ(files.shown.size(), 1u);
  // The one file dialog shown must be a save dialog, not an open one.
  EXPECT_FALSE(files.shown.front().open);
  EXPECT_FALSE(std::filesystem::exists(folder / "GR Library" / "UNTITLED.grl"));
  // Reading the file back shows that the three sizes added in the dialog reached the disk.
  GRLibrary reread;
  ASSERT_TRUE(reread.Import(path.c_str()));
  EXPECT_EQ(reread.GetSizes().GetSize(), 3);
  // The graded pattern records the library it was graded with.
  ASSERT_EQ(MarkerPatterns().size(), 1u);
  // The pattern records the bare file name, without its folder.
  EXPECT_EQ(MarkerPatterns().front()->GetGradeName(), "shirts.grl");
}

}  // namespace test_gradelibraryfiles
