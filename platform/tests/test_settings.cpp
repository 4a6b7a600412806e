/*
 * Checks stored settings, number formatting, string lookup, string editing and replaceable system
 * hooks. Settings are tried first in a memory store, then in a file that is written by one object
 * and read by another, and last through the global profile functions that forward to an installed
 * store. Several tests change state shared beyond themselves, such as an environment variable, the
 * profile store or the thread's locale, and each puts it back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cformat.h"
#include "platform/cstring.h"
#include "platform/hooks.h"
#include "platform/settings.h"
#include "platform/strings.h"

namespace test_settings {
namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/qm_settings_XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

TEST(Settings, MemoryStoreIgnoresCaseAndNestsSections) {
  MemorySettings s;
  EXPECT_EQ(s.GetString("User", "join tol", "0.02"), "0.02");
  s.WriteString("User", "join tol", "0.05");
  EXPECT_EQ(s.GetString("USER", "Join Tol", ""), "0.05");
  s.WriteInt("Plotter", "Port", -3);
  EXPECT_EQ(s.GetInt("plotter", "port", 0), -3);
  // Text that is no number counts as missing for GetInt, so both this key and an absent one give
  // the default 7.
  s.WriteString("Plotter", "Name", "not a number");
  EXPECT_EQ(s.GetInt("Plotter", "Name", 7), 7);
  EXPECT_EQ(s.GetInt("Plotter", "Missing", 7), 7);

  // A backslash nests sections. Deleting "dialogs" takes everything below it at any depth, but
  // "DialogsOther" merely begins with the same letters and must stay.
  s.WriteString("Dialogs\\Move", "x", "1");
  s.WriteString("Dialogs\\Move\\Inner", "y", "2");
  s.WriteString("DialogsOther", "z", "3");
  EXPECT_TRUE(s.DeleteSection("dialogs"));
  EXPECT_FALSE(s.HasKey("Dialogs\\Move", "x"));
  EXPECT_FALSE(s.HasKey("Dialogs\\Move\\Inner", "y"));
  EXPECT_TRUE(s.HasKey("DialogsOther", "z"));
  EXPECT_TRUE(s.DeleteKey("DialogsOther", "z"));
  EXPECT_FALSE(s.DeleteKey("DialogsOther", "z"));
}

TEST(Settings, IniFileKeepsEveryValueAcrossARestart) {
  std::string dir = TempDir();
  std::string path = dir + "/Tavelcor/Quillomar 2000.ini";
  // Each row holds something that could be mistaken for file syntax or lost on the way: an equals
  // sign, brackets, a leading semicolon, outer blanks, a line break, or an empty value.
  const char* tricky[][3] = {
      {"User", "thin points", "0.05"},
      {"Recent File List", "File1", "/home/ann/shirts/size 10 = final.pat"},
      {"Layout\\Bars", "[odd]=key", "  padded  "},
      {"Defaults", "Label", "line one\nline two 100%"},
      {"Defaults", ";comment-like", ""},
  };
  {
    // The block ends this store before another object reads the same path, so the values must come
    // from the file.
    IniSettings s(path);
    for (auto& t : tricky) ASSERT_TRUE(s.WriteString(t[0], t[1], t[2]));
  }
  struct stat st;
  EXPECT_NE(stat((path + ".tmp").c_str(), &st), 0) << "temporary file left behind";
  IniSettings again(path);
  // The default "absent" tells an empty stored value from a missing key.
  for (auto& t : tricky) EXPECT_EQ(again.GetString(t[0], t[1], "absent"), t[2]) << t[1];
  again.DeleteSection("Layout");
  // The store that deleted the section is still alive, so the change must reach the file at once
  // and not at destruction.
  IniSettings third(path);
  EXPECT_FALSE(third.HasKey("Layout\\Bars", "[odd]=key"));
  EXPECT_TRUE(third.HasKey("User", "thin points"));
  std::remove(path.c_str());
}

TEST(Settings, DefaultPathUnderTheMakersKey) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv. Afterwards old only
  // tells whether the variable was set.
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(IniSettings::DefaultPath(kMakerKey, kProductKey), "/cfg/Tavelcor/Quillomar 2000.ini");
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

TEST(Settings, ProfileFunctionsUseTheInstalledStore) {
  auto mem = std::make_shared<MemorySettings>();
  SetProfile(mem);
  WriteProfileString("User", "snap to dist", "20");
  WriteProfileInt("User", "count", 5);
  // Numbers and strings share one text form: "20" reads back as 20, and the int 5 is stored as
  // "5".
  EXPECT_EQ(GetProfileInt("User", "snap to dist", 0), 20);
  EXPECT_EQ(mem->GetString("User", "count", ""), "5");
  // A null value deletes the key, and a null key deletes the whole section.
  WriteProfileString("User", "count", nullptr);
  EXPECT_FALSE(mem->HasKey("User", "count"));
  WriteProfileString("User", nullptr, nullptr);
  EXPECT_FALSE(mem->HasKey("User", "snap to dist"));
  // Drops the installed store so that later tests do not find these values.
  SetProfile(nullptr);
}

// The user's locale writes 1,5; files and settings must keep 1.5.
TEST(Numbers, CLocaleWhateverTheUsersLocale) {
  locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(de, static_cast<locale_t>(0)) << "the test locale is built by the build (LOCPATH)";
  locale_t old = uselocale(de);
  char native[32];
  std::snprintf(native, sizeof native, "%g", 1.5);
  EXPECT_STREQ(native, "1,5");  // the locale is really in force
  EXPECT_EQ(cformat::Format("%g|%.3f", 1.5, -0.25), "1.5|-0.250");
  CString s;
  s.Format("%.2f", 2.5);
  EXPECT_EQ(s, "2.50");
  // A parser that followed this locale would stop at the point and return 0 here.
  EXPECT_EQ(cformat::Atof("0.05"), 0.05);
  EXPECT_EQ(cformat::Atof("  12.5xyz"), 12.5);
  EXPECT_EQ(cformat::Atof("abc"), 0.0);
  EXPECT_EQ(cformat::Atol(" -42mm"), -42);
  const char* end = nullptr;
  EXPECT_EQ(cformat::ToDouble("3.25,1", &end), 3.25);
  // Parsing 3.25 ends at the comma, and end points to the rest, so a caller can go on from there.
  EXPECT_STREQ(end, ",1");
  // The locale must be out of use before it is freed.
  uselocale(old);
  freelocale(de);
}

TEST(Strings, ProgramFirstThenLibraries) {
  CStringModule lib("TestLib", {{90001, "from the library"}, {90002, "library only"}});
  CStringModule prog("TestProgram", {{90001, "from the program"}}, true);
  EXPECT_EQ(LoadStringRes(90001), "from the program");
  EXPECT_EQ(LoadStringRes(90002), "library only");
  CString s;
  EXPECT_FALSE(LoadString(s, 90003));
  EXPECT_EQ(LoadStringRes(90003), "");
}

TEST(CStrings, EditingOperations) {
  CString s("  Front Panel  ");
  s.Trim();
  EXPECT_EQ(s, "Front Panel");
  EXPECT_EQ(s.Find("Panel"), 6);
  // In "Front Panel" the letter n stands at 3 and 8, and the search from the end gives 8.
  EXPECT_EQ(s.ReverseFind('n'), 8);
  EXPECT_EQ(s.Left(5), "Front");
  EXPECT_EQ(s.Right(5), "Panel");
  // A length past the end is cut to what is there, and a negative count gives an empty string.
  EXPECT_EQ(s.Mid(6, 100), "Panel");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(CString("Shirt.PAT").CompareNoCase("shirt.pat"), 0);
  // By plain character codes 'a' (97) comes after 'B' (66); ignoring case it comes before.
  EXPECT_LT(CString("a").CompareNoCase("B"), 0);
  CString r("a.b.c");
  EXPECT_EQ(r.Replace(".", "::"), 2);
  EXPECT_EQ(r, "a::b::c");
}

TEST(Hooks, ScriptedAndRestored) {
  int beeps = 0;
  {
    platform::Hooks h;
    h.beep = [&](int) { ++beeps; };
    h.ctrlDown = [] { return true; };
    // This tick lies 256 below the 32-bit wrap and would be negative as a signed int.
    h.tickCount = [] { return DWORD{0xFFFFFF00}; };
    platform::ScopedHooks scoped(h);
    MessageBeep(-1);
    EXPECT_TRUE(IsCtrlKeyDown());
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  }
  MessageBeep(-1);
  // The second beep came after the scope ended, so the count stays at 1.
  EXPECT_EQ(beeps, 1);
  EXPECT_FALSE(IsCtrlKeyDown());
}

}  // namespace

}  // namespace test_settings
