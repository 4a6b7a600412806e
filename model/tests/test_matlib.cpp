/*
 * These tests drive the material library's file functions and the ".mtl" import against a real
 * temporary folder, with an in-memory profile naming that folder as the installation folder.
 * Library tests build groups in memory or write raw bytes to Material.dat, call the save or read
 * function, and compare either the objects or the bytes that the same library serializes to. The
 * fixture owns one library list, which teardown deletes before it removes the folder; lists that a
 * test makes itself are emptied in that test. The import fixture builds on the library fixture and
 * adds a list that is cleared before each import and again at teardown.
 */
#include "model/matlib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/material.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/settings.h"

namespace test_matlib {

namespace fs = std::filesystem;

namespace {

// Stream buffer iterators copy the bytes raw, so whitespace and zero bytes survive. A file that
// can't be opened gives an empty vector rather than an error.
std::vector<BYTE> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::vector<BYTE>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Serializes into memory to get the bytes a save should produce, so the tests need no hand-written
// copy of the format. The archive lives in an inner scope: it is flushed and destroyed before
// Detach takes the buffer, otherwise buffered bytes could be missing from the result.
std::vector<BYTE> LibraryBytes(CMaterialCollectionList& lib) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    lib.Serialize(ar, true);
    ar.Flush();
  }
  return file.Detach();
}

// The caller gets a raw pointer and must hand it to a list that is later cleaned up, such as a
// group that DeleteCollections deletes.
Material* NewMaterial(const char* name, short isDefault, double width) {
  auto* m = new Material();
  m->m_Name = name;
  m->m_Default = isDefault;
  m->m_Width = width;
  return m;
}

MaterialCollection* NewGroup(const char* name) {
  auto* g = new MaterialCollection(nullptr, false);
  g->m_Name = name;
  return g;
}

}  // namespace

// The installation folder is a fresh temporary folder named in the profile.
class MatLib : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/qm_matlib_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // A fresh settings store comes before the write, so MainDir is its sole entry and nothing from
    // an earlier test shows through.
    SetProfile(std::make_shared<MemorySettings>());
    WriteProfileString("Settings", "MainDir", (dir_.string() + "/").c_str());
  }
  void TearDown() override {
    DeleteCollections(lib_);
    // The error_code overload reports failure without throwing, so a folder that can't be removed
    // doesn't stop the profile from being replaced. That last step keeps later code from reading a
    // MainDir that no longer exists.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    SetProfile(std::make_shared<MemorySettings>());
  }
  fs::path Dat() const { return dir_ / "Material.dat"; }
  fs::path Bak() const { return dir_ / "Material.bak"; }

  void ExpectDefaultLibrary() {
    // A failed ASSERT returns from this helper alone, not from the calling test. It is still
    // needed here, because GetHead on an empty list has nothing to give.
    ASSERT_EQ(lib_.GetCount(), 1);
    MaterialCollection* g = lib_.GetHead();
    EXPECT_EQ(g->m_Name, "Default Collection");
    ASSERT_EQ(g->m_Materials.GetCount(), 1);
    EXPECT_EQ(g->m_Materials.GetHead()->m_Name, "Default");
    EXPECT_EQ(g->m_Materials.GetHead()->m_Default, 1);
  }

  // Two groups: Wovens (Denim default, Poplin), Knits (Jersey default).
  void FillLibrary() {
    MaterialCollection* wovens = NewGroup("Wovens");
    wovens->m_Materials.AddTail(NewMaterial("Denim", 1, 58.0));
    wovens->m_Materials.AddTail(NewMaterial("Poplin", 0, 44.0));
    MaterialCollection* knits = NewGroup("Knits");
    knits->m_Materials.AddTail(NewMaterial("Jersey", 1, 72.0));
    lib_.AddTail(wovens);
    lib_.AddTail(knits);
  }

  fs::path dir_;
  CMaterialCollectionList lib_;
};

TEST_F(MatLib, PathsFollowTheInstallationFolder) {
  EXPECT_EQ(GetMatFilePath(), CString((dir_.string() + "/Material.dat").c_str()));
  EXPECT_EQ(GetMatBackupPath(), CString((dir_.string() + "/Material.bak").c_str()));
  // A folder given without its separator still names a file inside it.
  WriteProfileString("Settings", "MainDir", dir_.string().c_str());
  EXPECT_EQ(GetMatFilePath(), CString((dir_.string() + "/Material.dat").c_str()));
  // Without the setting: the program's folder.
  Profile().DeleteKey("Settings", "MainDir");
  // With the key deleted there is no fixed path to compare with, so the checks are on the form of
  // the answer: not empty, ending in a separator, and naming a folder that exists. The emptiness
  // check must come first, as the next line indexes the last character.
  const CString beside = GetMainDir();
  ASSERT_FALSE(beside.IsEmpty());
  EXPECT_EQ(beside[beside.GetLength() - 1], '/');
  EXPECT_TRUE(fs::is_directory(beside.c_str()));
}

// All three starting states must end in the same library, and the list is emptied after the first
// two so that each read begins with nothing in it.
TEST_F(MatLib, MissingEmptyOrGrouplessFileGivesTheDefaultCollection) {
  ReadMatFile(lib_);
  ExpectDefaultLibrary();
  DeleteCollections(lib_);

  WriteBytes(Dat(), {});
  ReadMatFile(lib_);
  ExpectDefaultLibrary();
  DeleteCollections(lib_);

  WriteBytes(Dat(), {0, 0, 0, 0});  // a group count of 0
  ReadMatFile(lib_);
  ExpectDefaultLibrary();
}

TEST_F(MatLib, SavedLibraryReadsBack) {
  FillLibrary();
  // A palette colour is set by index before saving, so the colour read back, RGB(0, 0, 150), can't
  // be mistaken for a default left by the constructor.
  lib_.GetHead()->m_Materials.GetHead()->SetColor(5, true);
  SaveMatFile(lib_);
  EXPECT_EQ(ReadBytes(Dat()), LibraryBytes(lib_));
  EXPECT_FALSE(fs::exists(Bak()));  // nothing to back up the first time

  CMaterialCollectionList back;
  ReadMatFile(back);
  ASSERT_EQ(back.GetCount(), 2);
  POSITION pos = back.GetHeadPosition();
  MaterialCollection* wovens = back.GetNext(pos);
  MaterialCollection* knits = back.GetNext(pos);
  EXPECT_EQ(wovens->m_Name, "Wovens");
  ASSERT_EQ(wovens->m_Materials.GetCount(), 2);
  EXPECT_EQ(wovens->m_Materials.GetHead()->m_Name, "Denim");
  EXPECT_EQ(wovens->m_Materials.GetHead()->m_Default, 1);
  EXPECT_EQ(wovens->m_Materials.GetHead()->GetColor(), RGB(0, 0, 150));
  EXPECT_EQ(wovens->m_Materials.GetTail()->m_Default, 0);
  EXPECT_EQ(wovens->m_Materials.GetTail()->m_Width, 44.0);
  EXPECT_EQ(knits->m_Materials.GetHead()->m_Name, "Jersey");
  // The field checks above cover selected values; comparing the serialized bytes of both libraries
  // also covers every other field that the format stores.
  EXPECT_EQ(LibraryBytes(back), LibraryBytes(lib_));
  DeleteCollections(back);
}

TEST_F(MatLib, EachSaveKeepsThePreviousFileAsTheBackup) {
  FillLibrary();
  SaveMatFile(lib_);
  const std::vector<BYTE> first = ReadBytes(Dat());

  lib_.GetHead()->m_Materials.GetHead()->m_Name = "Selvedge Denim";
  SaveMatFile(lib_);
  const std::vector<BYTE> second = ReadBytes(Dat());
  // Guards the checks below: if the rename had not changed the file, a backup equal to the first
  // version would prove nothing.
  ASSERT_NE(first, second);
  EXPECT_EQ(ReadBytes(Bak()), first);
  EXPECT_EQ(second, LibraryBytes(lib_));

  lib_.GetHead()->m_Materials.GetHead()->m_Width = 61.0;
  SaveMatFile(lib_);
  EXPECT_EQ(ReadBytes(Bak()), second);  // an older backup is replaced

  // No temporary is left beside the library.
  int files = 0;
  // After three saves the folder must hold exactly Material.dat and Material.bak, so a leftover
  // working file would raise the count to 3.
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

TEST_F(MatLib, SaveIntoAMissingFolderFailsWithAFileError) {
  FillLibrary();
  WriteProfileString("Settings", "MainDir", (dir_.string() + "/absent/").c_str());
  EXPECT_THROW(SaveMatFile(lib_), CFileException);
}

TEST_F(MatLib, DamagedFileThrowsTheArchiveErrorAndLoadsNothing) {
  FillLibrary();
  SaveMatFile(lib_);
  const std::vector<BYTE> good = ReadBytes(Dat());
  DeleteCollections(lib_);

  // Tries every proper prefix of a valid file, cutting inside counts, names and numbers alike.
  // Length 0 is left out because an empty file is accepted and gives the default collection. The
  // list must stay empty even when the cut comes after a complete first group.
  for (size_t n = 1; n < good.size(); ++n) {
    WriteBytes(Dat(), std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_THROW(ReadMatFile(lib_), CArchiveException) << "length " << n;
    EXPECT_TRUE(lib_.IsEmpty()) << "length " << n;
  }
  // Counts that cannot be: negative, or more records than the file holds.
  const std::vector<std::vector<BYTE>> bad = {
      {0xFF, 0xFF, 0xFF, 0xFF},
      {0x00, 0x00, 0x00, 0x40},
      {1, 0, 0, 0, 1, 'G', 0xFF, 0xFF, 0xFF, 0x7F},
  };
  // Counts are stored low byte first: the first entry reads as -1 groups, the second as 0x40000000
  // groups with no data behind them. The third has one group with the one-letter name G, then
  // claims 0x7FFFFFFF materials. Each must be refused from the count instead of being taken at its
  // word.
  for (const auto& bytes : bad) {
    WriteBytes(Dat(), bytes);
    EXPECT_THROW(ReadMatFile(lib_), CArchiveException);
    EXPECT_TRUE(lib_.IsEmpty());
  }
}

TEST_F(MatLib, DefaultMaterialsPassToTheNewProject) {
  FillLibrary();
  MaterialList project;
  // Denim and Jersey change owner here, from their groups to the project. Poplin is no default and
  // doesn't reach the project, yet its group must end up empty as well.
  GetDefaultMaterials(lib_, &project);
  ASSERT_EQ(project.GetCount(), 2);
  EXPECT_EQ(project.GetHead()->m_Name, "Denim");
  EXPECT_EQ(project.GetTail()->m_Name, "Jersey");
  // The groups hold nothing more; DestroyCollections deletes only the groups.
  for (POSITION pos = lib_.GetHeadPosition(); pos;)
    EXPECT_TRUE(lib_.GetNext(pos)->m_Materials.IsEmpty());
  // The order matters: the groups go first, and the materials now held by the project must outlive
  // them until DestroyAll.
  DestroyCollections(lib_);
  EXPECT_TRUE(lib_.IsEmpty());
  project.DestroyAll();
}

// The fallback material made for the project has a default flag of 0. That tells it apart from the
// one in the default collection, which carries the flag 1 and has the same name.
TEST_F(MatLib, WithoutDefaultsTheProjectGetsOneNewMaterial) {
  MaterialCollection* g = NewGroup("Plain");
  g->m_Materials.AddTail(NewMaterial("Calico", 0, 50.0));
  lib_.AddTail(g);
  MaterialList project;
  GetDefaultMaterials(lib_, &project);
  DestroyCollections(lib_);
  ASSERT_EQ(project.GetCount(), 1);
  EXPECT_EQ(project.GetHead()->m_Name, "Default");
  EXPECT_EQ(project.GetHead()->m_Default, 0);
  project.DestroyAll();
}

TEST_F(MatLib, NewProjectFromAMissingFileStartsWithTheDefaultMaterial) {
  ReadMatFile(lib_);
  MaterialList project;
  GetDefaultMaterials(lib_, &project);
  DestroyCollections(lib_);
  ASSERT_EQ(project.GetCount(), 1);
  EXPECT_EQ(project.GetHead()->m_Name, "Default");
  // The flag of 1 shows that this material came from the default collection that ReadMatFile
  // supplied, and not from the fallback for a library without defaults.
  EXPECT_EQ(project.GetHead()->m_Default, 1);
  project.DestroyAll();
}

// ".mtl" import.
class MtlImport : public MatLib {
 protected:
  // Each call rewrites the same file and empties the list first, so one test can run many texts
  // without results adding up. The return value is the importer's own, and the list keeps whatever
  // was read even when that value is false.
  bool Import(const std::string& text) {
    const fs::path p = dir_ / "fabrics.mtl";
    WriteBytes(p, std::vector<BYTE>(text.begin(), text.end()));
    CStdioFile file(p.c_str(), CFile::modeRead);
    list_.DestroyAll();
    return ImportMtlFile(&file, &list_);
  }
  // The imported list is emptied before the base teardown, which knows nothing of it.
  void TearDown() override {
    list_.DestroyAll();
    MatLib::TearDown();
  }
  MaterialList list_;
};

TEST_F(MtlImport, TheExampleLineImportsAsGiven) {
  // After the record type 1 and two fields come the name's length, 6, the name itself, the colour
  // index 3, the width 60, the plot speed 100 and the cut speed 40. The second line starts with 2,
  // so reading ends there with success, and the "1 X Y" inside it is not taken for a record.
  ASSERT_TRUE(Import("1 X Y 6 Cotton 3 60 100 40\n2 this line is a comment 1 X Y\n"));
  ASSERT_EQ(list_.GetCount(), 1);
  Material* m = list_.GetHead();
  EXPECT_EQ(m->m_Name, "Cotton");
  EXPECT_EQ(m->GetColor(), RGB(0, 160, 0));
  EXPECT_EQ(m->m_Width, 60.0);
  EXPECT_EQ(m->m_PlotSpeed, 100.0);
  EXPECT_EQ(m->m_CutSpeed, 40.0);
  EXPECT_EQ(m->m_Default, 0);
  EXPECT_EQ(m->m_Pattern, Material::SOLID);
  EXPECT_EQ(m->GetNumTables(), 1);
}

TEST_F(MtlImport, RecordsAndEndings) {
  const struct {
    const char* text;
    bool ok;
    std::vector<const char*> names;
  } cases[] = {
      {"", true, {}},
      {"1 a b 9 Red Cloth 9 45 80 30\n1 a b 4 Silk 0 36 90 20", true, {"Red Cloth", "Silk"}},
      // Names are taken as they stand: blanks, and the same name twice.
      {"1 a b 4 Silk 0 36 90 20\n1 a b 4 Silk 1 36 90 20\n", true, {"Silk", "Silk"}},
      {"1 a b 0  2 36 90 20\n", true, {""}},
      // Another record type ends the reading; what was read stays.
      {"1 a b 4 Silk 0 36 90 20\n3 1 a b 4 Wool 0 1 1 1\n", true, {"Silk"}},
      {"1 a b 4 Silk 0 36 90 20\nend\n1 a b 4 Wool 0 1 1 1\n", true, {"Silk"}},
      // The file ends inside a name, or before the cut speed.
      {"1 a b 10 Cotton\n", false, {}},
      {"1 a b 4 Silk 0 36 90 20\n1 a b 6 Cotton 3 60 100", false, {"Silk"}},
      {"1 a b 6 Cotton 3 60 100 ", false, {}},
      {"1 a b 6 Cotton", false, {}},
      {"1 a b", false, {}},
      // A field that is not a number is no material file either.
      {"1 a b 6 Cotton x 60 100 40\n", false, {}},
      {"1 a b six Cotton 3 60 100 40\n", false, {}},
  };
  // The name's length decides where the name ends, so "9 Red Cloth" keeps its blank and a length
  // of 0 gives an empty name. With "10 Cotton" fewer than ten characters are left and the import
  // fails. A failure drops the unfinished record alone: in the case with Silk before a cut-off
  // Cotton, the result is false but Silk stays in the list.
  for (const auto& c : cases) {
    EXPECT_EQ(Import(c.text), c.ok) << c.text;
    ASSERT_EQ(list_.GetCount(), static_cast<int>(c.names.size())) << c.text;
    POSITION pos = list_.GetHeadPosition();
    for (const char* name : c.names) EXPECT_EQ(list_.GetNext(pos)->m_Name, name) << c.text;
  }
}

TEST_F(MtlImport, NumbersAreSinglePrecisionAndColoursComeFromThePalette) {
  ASSERT_TRUE(Import("1 a b 4 Silk 21 45.1 -7.5e1 0.3\n1 a b 4 Wool -1 1 1 1\n"));
  ASSERT_EQ(list_.GetCount(), 2);
  Material* silk = list_.GetHead();
  // The text 45.1 goes through a float, so the stored double is the widened 45.1F and differs from
  // the double literal 45.1. Comparing with the literal would fail. The plot speed -7.5e1 is exact
  // in either type, so it can be compared with -75.0 directly.
  EXPECT_EQ(silk->m_Width, static_cast<double>(45.1F));
  EXPECT_EQ(silk->m_PlotSpeed, -75.0);
  EXPECT_EQ(silk->m_CutSpeed, static_cast<double>(0.3F));
  EXPECT_EQ(silk->GetColor(), 0u);  // past the palette: black
  EXPECT_EQ(list_.GetTail()->GetColor(), 0u);
}

}  // namespace test_matlib
