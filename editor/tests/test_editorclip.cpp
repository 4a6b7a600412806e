/*
 * Checks the two ways elements leave and re-enter the editor: as a scrap block on the clipboard,
 * and as the recovery file EditorSave.dat in the folder named by the MainDir setting. Elements are
 * compared through the bytes WriteScrap produces for them, and the same bytes serve as raw
 * material for damaged blocks. The refusal tests check both halves of a failure: nothing is handed
 * back, and a message says why.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "editor/editorclip.h"
#include "editor/tests/editorwindow.h"
#include "entities/earc.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace test_editorclip {

using editorwin::EditorWindow;
using namespace editorid;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<BYTE> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The records of a list's elements as the project archive writes them.
std::vector<BYTE> Records(CEntityList& list) { return editorclip::WriteScrap(list); }

// A closed triangle of three lines plus an arc, four elements in all. The caller must delete the
// pattern unless it passes it to Open.
EPattern* Sample() {
  EPattern* p = editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(4, 0), point2d(4, 3)},
                                     {point2d(4, 3), point2d(0, 0)}});
  p->GetEntList().AddTail(new EArc(point2d(2, 1), 0.5));
  return p;
}

}  // namespace

using EditorClipboard = EditorWindow;

TEST_F(EditorClipboard, CopyWithNothingSelectedPutsNothingOnTheClipboard) {
  Open(Sample());
  Command(ID_EDIT_COPY);
  EXPECT_FALSE(clipboard.IsFormatAvailable(view->m_nClipFormat));
  EXPECT_EQ(view->m_bClipboardUsed, 0);
}

TEST_F(EditorClipboard, TwoLinesCopiedReadTheSameInASecondEditor) {
  Open(Sample());
  // The first two lines selected, in list order.
  LDown(point2d(-1, -1.5));
  LUp(point2d(-1, -1.5));
  // Shift adds to the selection. Measured from the pattern's middle, (2, 1.5), this click is the
  // point (4, 1) on the second line.
  LDown(point2d(2, -0.5), MK_SHIFT);
  LUp(point2d(2, -0.5), MK_SHIFT);
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 2);
  CEntityList copied;
  view->m_Pattern.GetSelectedEntities(&copied);
  // The reference bytes are taken while the first editor is still open, because it is closed
  // before the paste is compared.
  const std::vector<BYTE> expected = Records(copied);
  // RemoveAll only empties the list: its elements still belong to the pattern and are about to be
  // copied. The pasted list further down owns its elements and so ends with DestroyAll.
  copied.RemoveAll();
  Command(ID_EDIT_COPY);
  // Registering the same name again returns the same format id, so the test can ask for the format
  // by its name.
  ASSERT_TRUE(clipboard.IsFormatAvailable(RegisterClipboardFormat("TVC Ostrel Editor Scrap")));
  EXPECT_EQ(platform::ClipboardFormatName(view->m_nClipFormat), "TVC Ostrel Editor Scrap");
  // Copy is no task.
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
  CloseEditor();

  // The second editor holds one unrelated line, so the two elements read back can only come from
  // the clipboard.
  Open(editorwin::Lines({{point2d(9, 9), point2d(9, 12)}}));
  CEntityList pasted;
  ASSERT_TRUE(view->SerializeFromClipboard(pasted));
  ASSERT_EQ(pasted.GetCount(), 2);
  EXPECT_EQ(Records(pasted), expected);
  pasted.DestroyAll();
}

TEST_F(EditorClipboard, ADamagedOrForeignBlockIsRefusedWithAMessageAndAddsNothing) {
  Open(Sample());
  // The layout number is shared by all lists, so it is noted before any damaged block is read and
  // compared at the end.
  const int layout = CEntityList::VERSION;
  CEntityList two;
  two.AddTail(new ELine(point2d(0, 0), point2d(1, 0)));
  two.AddTail(new ELine(point2d(1, 0), point2d(1, 1)));
  std::vector<BYTE> block = Records(two);
  two.DestroyAll();
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<BYTE> cut(block.begin(), block.begin() + static_cast<long>(block.size() / 2));
  std::vector<BYTE> moreCounted = block;
  moreCounted[2] = 200;  // the count says 200 elements
  std::vector<BYTE> foreign = block;
  // The first element's class name: a class nobody registered.
  const std::string name = "ELine";
  auto at = std::search(foreign.begin(), foreign.end(), name.begin(), name.end());
  // Without a match the copy below would write past the end of the block.
  ASSERT_NE(at, foreign.end());
  // Five characters replace the five of "ELine", giving "EViru", so the name's length and
  // everything after it stay valid and only the class is unknown.
  std::copy_n("EVirus", 5, at);
  for (const Case& c : {Case{"cut short", cut}, Case{"counts more than it holds", moreCounted}, Case{"foreign class", foreign}}) {
    clipboard.Empty();
    clipboard.SetData(view->m_nClipFormat, c.bytes);
    // The refusal shows a message box, so its answer has to be queued before the read.
    boxes.Answer(IDOK);
    CEntityList into;
    EXPECT_FALSE(view->SerializeFromClipboard(into)) << c.what;
    EXPECT_TRUE(into.IsEmpty()) << c.what;
    EXPECT_NE(boxes.LastText().find("The clipboard does not hold elements the editor can paste"), std::string::npos)
        << c.what;
  }
  // A refused block leaves the element layout as it found it.
  EXPECT_EQ(CEntityList::VERSION, layout);
}

TEST_F(EditorClipboard, SaveInAnEmptyEditorKeepsTheRecoveryFileAndWithElementsReplacesIt) {
  const std::filesystem::path dat = folder / "EditorSave.dat";
  {
    std::ofstream old(dat, std::ios::binary);
    old << "an older recovery file";
  }
  // The exact bytes are kept, because the save from the empty editor must leave them untouched.
  const std::vector<BYTE> before = ReadAll(dat);
  Open();
  Command(ID_EDITOR_SAVE);
  EXPECT_EQ(ReadAll(dat), before);
  CloseEditor();

  Open(Sample());
  // Opening writes it; Save again after a change.
  EXPECT_NE(ReadAll(dat), before);
  Elements().AddTail(new ELine(point2d(-3, -3), point2d(3, 3)));
  Command(ID_EDITOR_SAVE);
  // No temporary file may remain beside the recovery file once the save is done.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  CString error;
  std::unique_ptr<EPattern> back = editorclip::ReadRecovery(dat.string().c_str(), doc, error);
  ASSERT_NE(back, nullptr) << error.c_str();
  // The sample's four elements plus the line added above.
  EXPECT_EQ(back->GetEntList().GetCount(), 5);
  EXPECT_EQ(back->GetName(), "Front");
}

TEST_F(EditorClipboard, TheRecoveryFileIsJoinedToTheFolderAndStaysInIt) {
  // A folder set without its separator still gets the file inside it.
  settings->WriteString("Settings", "MainDir", folder.string().c_str());
  // For a folder "x" the result must be "x/EditorSave.dat", not "xEditorSave.dat" beside it.
  EXPECT_EQ(editorclip::RecoveryPath(), (folder / "EditorSave.dat").string());
  // A folder that is not there: nothing written, and said so.
  settings->WriteString("Settings", "MainDir", (folder / "gone/").string().c_str());
  EXPECT_TRUE(editorclip::RecoveryPath().IsEmpty());
  // This pattern is never given to an editor, so the test deletes it at the end.
  EPattern* sample = Sample();
  CString error;
  EXPECT_FALSE(editorclip::SaveRecovery(*sample, nullptr, error));
  EXPECT_NE(error.Find("does not exist"), -1);
  // A link in the file's place is not followed out of the folder.
  settings->WriteString("Settings", "MainDir", (folder.string() + "/").c_str());
  const std::filesystem::path outside = folder / "outside.txt";
  {
    std::ofstream o(outside);
    o << "keep";
  }
  // The link's target exists and can be written, so a save that followed the link would succeed
  // and overwrite "keep". The four bytes counted below show that it did not.
  std::filesystem::create_symlink(outside, folder / "EditorSave.dat");
  EXPECT_FALSE(editorclip::SaveRecovery(*sample, nullptr, error));
  EXPECT_EQ(ReadAll(outside).size(), 4u);
  delete sample;
}

TEST_F(EditorClipboard, ADamagedRecoveryFileIsRefusedWhole) {
  EPattern* sample = Sample();
  CString error;
  ASSERT_TRUE(editorclip::SaveRecovery(*sample, nullptr, error)) << error.c_str();
  delete sample;
  const std::filesystem::path dat = folder / "EditorSave.dat";
  std::vector<BYTE> bytes = ReadAll(dat);
  // Only the last 7 bytes go, so the file still starts correctly and the damage shows only towards
  // its end.
  bytes.resize(bytes.size() - 7);
  {
    std::ofstream out(dat, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(editorclip::ReadRecovery(dat.string().c_str(), nullptr, error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
  // A pipe in its place is refused at once rather than waited on.
  std::filesystem::remove(dat);
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // does here. A reader that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(dat.c_str(), 0600), 0);
  // Cleared so that the message from the previous refusal cannot be mistaken for this one.
  error.Empty();
  EXPECT_EQ(editorclip::ReadRecovery(dat.string().c_str(), nullptr, error), nullptr);
  EXPECT_NE(error.Find("not a plain file"), -1);
}

}  // namespace test_editorclip
