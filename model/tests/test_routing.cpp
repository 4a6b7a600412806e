// Command tables, update-UI, the command-manager chain, and the non-window parts of the
// document and frame bases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "geometry/point2d.h"
#include "model/cmdmanager.h"
#include "model/docbase.h"
#include "model/framebase.h"
#include "model/patternlist.h"
#include "model/task.h"
#include "platform/archive.h"
#include "platform/document.h"

namespace test_routing {
namespace {

// Ids outside the range must stay clear of 200 to 209, or PatA's range entry would take them too.
// The literals 203, 205 and 206 used below lie inside it on purpose.
constexpr UINT kShared = 100;   // both pattern managers and the editor manager
constexpr UINT kSecond = 101;   // only the second pattern manager
constexpr UINT kRangeLo = 200;  // first pattern manager, as a range
constexpr UINT kRangeHi = 209;
constexpr UINT kPassOn = 300;   // first pattern manager looks at it and passes it on
constexpr UINT kUnknown = 555;

using Log = std::vector<std::string>;

class PatA : public CPCommandManager {
 public:
  // The log is held by reference and must outlive the manager. A null tool means that this manager
  // names no default tool class.
  PatA(Log& log, const CRuntimeClass* tool = nullptr) : log_(log), tool_(tool) {}
  const CRuntimeClass* GetDefaultToolClass() override { return tool_; }
  // The managers differ in their keys so that a test can tell who answered: PatA takes K down and
  // up, PatB takes K and L down but no key up, EditA takes K down.
  bool OnKeyDown(UINT key, UINT, UINT) override { return key == 'K'; }
  bool OnKeyUp(UINT key, UINT, UINT) override { return key == 'K'; }
  // The two overloads differ just in the list type, and the log words "sel" and "pats" show which
  // one was called.
  void AddPropertyPage(CDynamicPropertySheet*, CEntityList*, void*, CString& name) override {
    log_.push_back("PatA sel " + name.str());
  }
  void AddPropertyPage(CDynamicPropertySheet*, PatternList*, void*, CString& name) override {
    log_.push_back("PatA pats " + name.str());
  }

 protected:
  // A plain command handler returns nothing, so running it counts as handling the command and ends
  // the search.
  void OnShared() { log_.push_back("PatA"); }
  void OnRange(UINT id) { log_.push_back("PatA range " + std::to_string(id)); }
  // An extended handler reports through its result: FALSE means the command is still open, and the
  // search goes on to the next manager.
  BOOL OnPassOn(UINT) {
    log_.push_back("PatA looked");
    return FALSE;
  }
  // Sets the check mark and leaves the enabled state alone, which lets UpdateRequests see what the
  // default adds.
  void OnUpdateShared(CCmdUI* ui) { ui->SetCheck(1); }

  Log& log_;
  const CRuntimeClass* tool_;
  DECLARE_MESSAGE_MAP()
};

// The second macro argument names the class whose table is searched when this one has no match.
// The range entry passes the id on, so one handler can log which command came.
BEGIN_MESSAGE_MAP(PatA, CPCommandManager)
  ON_COMMAND(kShared, OnShared)
  ON_COMMAND_RANGE(kRangeLo, kRangeHi, OnRange)
  ON_COMMAND_EX(kPassOn, OnPassOn)
  ON_UPDATE_COMMAND_UI(kShared, OnUpdateShared)
END_MESSAGE_MAP()

class PatB : public CPCommandManager {
 public:
  PatB(Log& log, const CRuntimeClass* tool = nullptr) : log_(log), tool_(tool) {}
  const CRuntimeClass* GetDefaultToolClass() override { return tool_; }
  bool OnKeyDown(UINT key, UINT, UINT) override { return key == 'K' || key == 'L'; }
  void AddPropertyPage(CDynamicPropertySheet*, CEntityList*, void*, CString& name) override {
    log_.push_back("PatB sel " + name.str());
  }
  void AddPropertyPage(CDynamicPropertySheet*, PatternList*, void*, CString& name) override {
    log_.push_back("PatB pats " + name.str());
  }

 protected:
  void OnShared() { log_.push_back("PatB"); }
  void OnSecond() { log_.push_back("PatB second"); }
  // Unlike PatA's handler for the same id, this one returns nothing and so ends the search.
  void OnPassOn() { log_.push_back("PatB took"); }

  Log& log_;
  const CRuntimeClass* tool_;
  DECLARE_MESSAGE_MAP()
};

// There is no update entry here: kSecond has a command handler but nobody to update its item, the
// case in which the default decides.
BEGIN_MESSAGE_MAP(PatB, CPCommandManager)
  ON_COMMAND(kShared, OnShared)
  ON_COMMAND(kSecond, OnSecond)
  ON_COMMAND(kPassOn, OnPassOn)
END_MESSAGE_MAP()

class EditA : public CECommandManager {
 public:
  explicit EditA(Log& log) : log_(log) {}
  bool OnKeyDown(UINT key, UINT, UINT) override { return key == 'K'; }
  void AddPropertyPage(CDynamicPropertySheet*, CEntityList*, void*, CString& name) override {
    log_.push_back("EditA sel " + name.str());
  }

 protected:
  void OnShared() { log_.push_back("EditA"); }
  Log& log_;
  DECLARE_MESSAGE_MAP()
};

// With kShared as its one entry, this table leaves kSecond without a taker in editor mode.
BEGIN_MESSAGE_MAP(EditA, CECommandManager)
  ON_COMMAND(kShared, OnShared)
END_MESSAGE_MAP()

// A manager derived from another inherits its table and puts its own first.
class PatADerived : public PatA {
 public:
  using PatA::PatA;

 protected:
  // 205 also lies in the base class's range 200 to 209, so this handler runs only if the derived
  // table is searched first.
  void OnRangeOverride() { log_.push_back("derived 205"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PatADerived, PatA)
  ON_COMMAND(205, OnRangeOverride)
END_MESSAGE_MAP()

class Routing : public ::testing::Test {
 protected:
  // Managers are asked in the order they are appended. The argument's type selects the family:
  // patA and patB go to the pattern list, editA to the editor list.
  void SetUp() override {
    c.AddTail(&patA);
    c.AddTail(&patB);
    c.AddTail(&editA);
  }
  // Without a handler-info argument this really runs the handler; HandlerQueryNamesTheTarget
  // passes one and gets just the target.
  BOOL Command(UINT id) { return c.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

  // The order of the members matters: the managers refer to the log and the container points to
  // the managers. Destruction runs backwards, so the container goes first and the log last.
  Log log;
  PatA patA{log};
  PatB patB{log};
  EditA editA{log};
  CCommandManagerContainer c;
};

}  // namespace

TEST_F(Routing, ModeBitTwoPicksTheEditorListAndTheFirstAppendedWins) {
  // Just the bit of value 2 decides. 3 is binary 11 and has it set, so EditA answers; 5 (101) and
  // 9 (1001) have it clear, so the pattern family is asked and PatA comes first.
  struct Case {
    unsigned mode;
    const char* taker;
  } cases[] = {{0, "PatA"}, {1, "PatA"}, {2, "EditA"}, {3, "EditA"}, {5, "PatA"}, {9, "PatA"}};
  for (const Case& k : cases) {
    // The comparison below is with the whole log, so an entry from the case before would make it
    // fail.
    log.clear();
    c.m_nMode = k.mode;
    EXPECT_TRUE(Command(kShared)) << k.mode;
    EXPECT_EQ(log, Log{k.taker}) << "mode " << k.mode;
  }
}

TEST_F(Routing, EditorModeHidesPatternManagersAndUnhandledIsFalse) {
  c.m_nMode = 1;
  // PatA is asked first but has no entry for this id, so the search moves on to PatB.
  EXPECT_TRUE(Command(kSecond));
  EXPECT_EQ(log, Log{"PatB second"});
  log.clear();
  c.m_nMode = 2;
  // The same id finds nobody now: the search does not fall back to the pattern family when the
  // editor family has no handler.
  EXPECT_FALSE(Command(kSecond));
  EXPECT_FALSE(Command(kUnknown));
  EXPECT_TRUE(log.empty());
}

TEST_F(Routing, RangesExHandlersAndDerivedTables) {
  // The mode is still 0, so the pattern family is asked; 203 matches PatA's range and arrives in
  // its handler as the id.
  EXPECT_TRUE(Command(203));
  // A handler that returns FALSE lets the next manager have the command.
  EXPECT_TRUE(Command(kPassOn));
  EXPECT_EQ(log, (Log{"PatA range 203", "PatA looked", "PatB took"}));

  // The derived manager is called directly, outside the container, and writes to its own log so
  // that the fixture's entries stay apart.
  Log own;
  PatADerived derived(own);
  EXPECT_TRUE(derived.OnCmdMsg(205, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(derived.OnCmdMsg(kShared, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(derived.OnCmdMsg(206, CN_COMMAND, nullptr, nullptr));
  // 205 stops in the derived table. kShared and 206 have no entry there, so the search continues
  // into PatA's table.
  EXPECT_EQ(own, (Log{"derived 205", "PatA", "PatA range 206"}));
}

TEST_F(Routing, HandlerQueryNamesTheTargetWithoutCallingIt) {
  for (unsigned mode : {1u, 2u}) {
    // A fresh record for each mode keeps the target found in mode 1 from passing for the answer in
    // mode 2.
    AFX_CMDHANDLERINFO info;
    c.m_nMode = mode;
    EXPECT_TRUE(c.OnCmdMsg(kShared, CN_COMMAND, nullptr, &info));
    // The cast gives the conditional a common pointer type, since PatA* and EditA* do not convert
    // to each other.
    EXPECT_EQ(info.pTarget, mode == 1 ? static_cast<CCmdTarget*>(&patA) : &editA);
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(Routing, UpdateRequests) {
  c.m_nMode = 1;
  // This item writes down the calls made on it, so the test can compare exactly what a handler did
  // to it.
  CRecordCmdUI ui(kShared);
  EXPECT_TRUE(c.OnCmdMsg(kShared, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"SetCheck(1)"}));
  EXPECT_TRUE(log.empty());  // an update request runs no command

  // Nobody updates it: the item stays as it was.
  CRecordCmdUI unknown(kUnknown);
  EXPECT_FALSE(c.OnCmdMsg(kUnknown, CN_UPDATE_COMMAND_UI, &unknown, nullptr));
  EXPECT_TRUE(unknown.Untouched());

  // Asked with the class library's default: enabled exactly when a command handler exists.
  CRecordCmdUI second(kSecond), none(kUnknown), updated(kShared);
  // The result tells whether an update handler was found, not whether the item was enabled. PatB
  // has a command handler for this id but no update handler: FALSE comes back and the item is
  // still enabled.
  EXPECT_FALSE(second.DoUpdate(&c, TRUE));
  EXPECT_FALSE(none.DoUpdate(&c, TRUE));
  EXPECT_TRUE(updated.DoUpdate(&c, TRUE));
  EXPECT_EQ(second.enabled, 1);
  EXPECT_EQ(none.enabled, 0);
  // Its handler only checked it, so the default still enables it.
  EXPECT_EQ(updated.calls, (std::vector<std::string>{"SetCheck(1)", "Enable(1)"}));
  // Finding out whether a command handler exists must not run it, or PatB's entry for kSecond
  // would be here.
  EXPECT_TRUE(log.empty());
}

TEST_F(Routing, KeysFollowTheSameChoice) {
  c.m_nMode = 1;
  // PatA refuses L, so the key travels on to PatB just as a command would.
  EXPECT_TRUE(c.OnKeyDown('L', 1, 0));
  EXPECT_FALSE(c.OnKeyDown('Z', 1, 0));
  EXPECT_TRUE(c.OnKeyUp('K', 1, 0));
  // PatB takes L when it goes down but does not override OnKeyUp, so the release finds nobody.
  EXPECT_FALSE(c.OnKeyUp('L', 1, 0));
  c.m_nMode = 3;
  // Mode 3 has the editor bit set. EditA takes K down, while L down and K up, which the pattern
  // managers would accept, now go unanswered.
  EXPECT_TRUE(c.OnKeyDown('K', 1, 0));
  EXPECT_FALSE(c.OnKeyDown('L', 1, 0));
  EXPECT_FALSE(c.OnKeyUp('K', 1, 0));
}

TEST_F(Routing, AppendAndRemove) {
  // Appending links both ways: the manager learns its family list, and the list knows the
  // container it sits in.
  EXPECT_EQ(patA.m_pContext, &c.m_PatManagers);
  EXPECT_EQ(editA.m_pContext, &c.m_EditManagers);
  EXPECT_EQ(c.m_PatManagers.m_pContainer, &c);

  Log other;
  // These have the same classes as appended managers but were not appended themselves, so removal
  // has to go by the object and not by its type.
  PatA stranger(other);
  EditA strangerE(other);
  EXPECT_EQ(c.Remove(&stranger), 0);
  EXPECT_EQ(c.Remove(&strangerE), 0);
  EXPECT_EQ(c.m_PatManagers.GetCount(), 2);

  EXPECT_EQ(c.Remove(&patA), 1);
  // The result is the number removed, so a second removal of the same manager gives 0 and does no
  // harm.
  EXPECT_EQ(c.Remove(&patA), 0);
  EXPECT_EQ(patA.m_pContext, &c.m_PatManagers);  // left as it was
  c.m_nMode = 1;
  Command(kShared);
  // With patA gone, the next manager in line becomes the first taker.
  EXPECT_EQ(log, Log{"PatB"});
  EXPECT_EQ(c.Remove(&editA), 1);
  c.m_nMode = 2;
  EXPECT_FALSE(Command(kShared));
}

TEST_F(Routing, ProjectContextAndDefaultToolClass) {
  const CRuntimeClass* x = RUNTIME_CLASS(CPCommandManager);
  const CRuntimeClass* y = RUNTIME_CLASS(CECommandManager);
  // Invented addresses that must not be dereferenced: UpdateAll has to do no more than store them.
  // They all differ, so two swapped arguments would show.
  auto* tm = reinterpret_cast<CTaskManager*>(0x10);
  auto* dc = reinterpret_cast<ColorDC*>(0x20);
  auto* view = reinterpret_cast<CProjectView*>(0x30);
  unsigned state = 0;
  CPoint press, cur;

  // None names one: none, also where one was stored before.
  c.m_PatManagers.m_pDefaultToolClass = x;
  c.UpdateAll(tm, dc, &state, &press, &cur, view);
  EXPECT_EQ(c.m_PatManagers.m_pDefaultToolClass, nullptr);
  CPCommandManagerList& l = c.m_PatManagers;
  EXPECT_EQ(l.m_pTaskManager, tm);
  EXPECT_EQ(l.m_pDC, dc);
  EXPECT_EQ(l.m_pState, &state);
  EXPECT_EQ(l.m_pPressPoint, &press);
  EXPECT_EQ(l.m_pCurPoint, &cur);
  EXPECT_EQ(l.m_pView, view);
  EXPECT_EQ(c.m_EditManagers.m_pTaskManager, nullptr);  // the other family is not touched

  // For the tool class the last manager that names one wins, the reverse of commands, where the
  // first taker wins. {x, y} gives y, but {x, null} gives x, because a null does not erase an
  // earlier choice.
  struct Case {
    const CRuntimeClass* a;
    const CRuntimeClass* b;
    const CRuntimeClass* expected;
  } cases[] = {{x, y, y}, {x, nullptr, x}, {nullptr, y, y}};
  for (const Case& k : cases) {
    Log l2;
    PatA a(l2, k.a);
    PatB b(l2, k.b);
    // A new container for each case, so that a class stored by the previous case can't supply the
    // expected value.
    CCommandManagerContainer c2;
    c2.AddTail(&a);
    c2.AddTail(&b);
    c2.UpdateAll(tm, dc, &state, &press, &cur, view);
    EXPECT_EQ(c2.m_PatManagers.m_pDefaultToolClass, k.expected);
  }

  // A closing view clears everything.
  c.UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, static_cast<CProjectView*>(nullptr));
  // l is a reference to the container's own list, so it shows the cleared values without being
  // fetched again.
  EXPECT_EQ(l.m_pTaskManager, nullptr);
  EXPECT_EQ(l.m_pView, nullptr);
  EXPECT_EQ(l.m_pPressPoint, nullptr);
}

TEST_F(Routing, EditorContext) {
  auto* tm = reinterpret_cast<CTaskManager*>(0x10);
  auto* pattern = reinterpret_cast<EPattern*>(0x40);
  auto* sel = reinterpret_cast<CEntityList*>(0x50);
  auto* view = reinterpret_cast<CPatternView*>(0x60);
  unsigned state = 0;
  CPoint press, cur;
  // The arguments for pattern and selection select the overload that fills the editor family; the
  // pattern family must keep its null pointers.
  c.UpdateAll(tm, nullptr, &state, pattern, sel, &press, &cur, view);
  const CECommandManagerList& l = c.m_EditManagers;
  EXPECT_EQ(l.m_pTaskManager, tm);
  EXPECT_EQ(l.m_pPattern, pattern);
  EXPECT_EQ(l.m_pSelection, sel);
  EXPECT_EQ(l.m_pState, &state);
  EXPECT_EQ(l.m_pPressPoint, &press);
  EXPECT_EQ(l.m_pCurPoint, &cur);
  EXPECT_EQ(l.m_pView, view);
  EXPECT_EQ(c.m_PatManagers.m_pTaskManager, nullptr);
  EXPECT_EQ(c.m_nMode, 0u);  // the view sets the mode itself
}

TEST_F(Routing, PropertyPagesAskEveryManagerPatternFamilyFirst) {
  CString name("PatternProperties");
  c.m_nMode = 2;  // the mode does not matter here
  // A bare nullptr would fit both list types and make the call ambiguous, so the cast chooses the
  // overload.
  c.AddPropertyPage(nullptr, static_cast<CEntityList*>(nullptr), nullptr, name);
  EXPECT_EQ(log, (Log{"PatA sel PatternProperties", "PatB sel PatternProperties",
                      "EditA sel PatternProperties"}));
  log.clear();
  c.AddPropertyPage(nullptr, static_cast<PatternList*>(nullptr), nullptr, name);
  // The pattern-list request stops at the pattern family; EditA leaves no entry.
  EXPECT_EQ(log, (Log{"PatA pats PatternProperties", "PatB pats PatternProperties"}));
}

TEST(CommandManagers, BaseManagersHandleNothing) {
  CPCommandManager p;
  CECommandManager e;
  CRecordCmdUI ui(kShared);
  // The base classes have no entries for this id, so a derived manager has to name each command it
  // wants to take.
  EXPECT_FALSE(p.OnCmdMsg(kShared, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(e.OnCmdMsg(kShared, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_EQ(p.GetDefaultToolClass(), nullptr);
  EXPECT_FALSE(p.OnKeyDown('K', 1, 0));
  EXPECT_FALSE(e.OnKeyUp('K', 1, 0));
  // Creatable by name.
  for (const char* name : {"CPCommandManager", "CECommandManager"}) {
    // The lookup goes through the registry of runtime classes, so it fails if a class is not
    // registered under exactly this name.
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    CObject* obj = cls->CreateObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    // CreateObject hands over ownership, and the object is deleted through its CObject base.
    delete obj;
  }
}

// Frames: the window classes are tested with the desktop controls.

TEST(Frames, ToolBarListDoesNotOwnItsBarsAndDockBarsFollowTheAlignment) {
  struct Bar : CObject {};
  Bar a, b;  // on the stack: deleting them would be caught
  {
    // The inner block ends the list's life while both bars still exist; an owning list would try
    // to delete them at that point.
    CToolBarList bars;
    bars.AddTail(&a);
    bars.AddTail(&b);
  }
  // The combined styles fix the precedence: top and bottom win over left and right, and left wins
  // over right. TOP | LEFT therefore gives the top bar, and a style without alignment gives 0, no
  // bar.
  struct Case {
    DWORD style;
    UINT id;
  } cases[] = {{CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_TOP},
               {CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_BOTTOM},
               {CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_LEFT},
               {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
               {0, 0}};
  for (const Case& k : cases) EXPECT_EQ(DockBarIdForStyle(k.style), k.id) << k.style;
}

// Documents.

namespace {

class NumberDoc : public CDocument {
 public:
  std::vector<int> values;
  // Takes effect after the first value is written, so a test needs at least one value for the save
  // to fail.
  bool failMidway = false;
  int deleted = 0;
  void* archiveDocument = nullptr;

  // Opening and starting a new document rely on this to drop the old values; Serialize itself just
  // appends.
  void DeleteContents() override {
    values.clear();
    ++deleted;
  }
  void Serialize(CArchive& ar) override {
    // Kept so that a test can check that the archive was tied to the document being saved or
    // opened.
    archiveDocument = ar.m_pDocument;
    if (ar.IsStoring()) {
      // The size is narrowed to int so that the count takes four bytes in the file, like each
      // value after it.
      ar << static_cast<int>(values.size());
      for (int v : values) {
        ar << v;
        // By now the count and one value have gone into the archive, so the failure hits a save
        // that is half done.
        if (failMidway) throw CArchiveException(CArchiveException::tooLarge, GetPathName());
      }
    } else {
      int n = 0;
      ar >> n;
      for (int i = 0; i < n; ++i) {
        int v = 0;
        // If the data ends early, the exception leaves from here with the values read so far still
        // in the list; clearing them is up to the code that opens the document.
        ar >> v;
        values.push_back(v);
      }
    }
  }
};

class RecordingView : public CView {
 public:
  RecordingView(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  // Logs the view's name and the hint, so the order of the entries is the order in which views
  // were told.
  void OnUpdate(CView*, std::intptr_t hint, CObject*) override {
    log_.push_back(name_ + " " + std::to_string(hint));
  }

 private:
  std::string name_;
  Log& log_;
};

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/qm_doc_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/numbers.dat";
  }
  // Runs also after a test has stopped at a failed ASSERT, so the folder is removed either way.
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  static std::string Bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // ls -A also lists names that begin with a dot, so a hidden temporary file would be counted.
  int FilesInDir() const {
    int n = 0;
    if (FILE* ls = ::popen(("ls -A '" + dir + "'").c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, ls)) ++n;
      ::pclose(ls);
    }
    return n;
  }

  std::string dir, path;
};

}  // namespace

TEST_F(Documents, SaveAndOpenRoundTrip) {
  NumberDoc doc;
  doc.values = {7, -3, 1000};
  // Set beforehand so that the check after saving proves that the save cleared the flag.
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str())) << doc.GetLastError().c_str();
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.archiveDocument, &doc);
  // Four little-endian 32-bit numbers: count 3, then 7, -3 (FFFFFFFD) and 1000 (3E8). The length
  // 16 is given because the text would otherwise end at the first zero byte.
  EXPECT_EQ(Bytes(path), std::string("\x03\0\0\0\x07\0\0\0\xFD\xFF\xFF\xFF\xE8\x03\0\0", 16));

  NumberDoc back;
  // The old value and the set flag must both be gone after opening; a load that just appended
  // would give four values.
  back.values = {99};
  back.SetModifiedFlag();
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.values, (std::vector<int>{7, -3, 1000}));
  EXPECT_FALSE(back.IsModified());
  EXPECT_EQ(back.archiveDocument, &back);
}

TEST_F(Documents, FailedSaveLeavesTheOldFileWhole) {
  NumberDoc doc;
  doc.values = {1, 2};
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  // The mode is set by hand so that the last part of the test can see whether a replaced file gets
  // it back.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string before = Bytes(path);

  // The failing save stops after count 3 and value 5, 8 bytes in all, while the old file holds 12.
  // Writing straight into the old file would show in the comparison below.
  doc.values = {5, 6, 7};
  doc.failMidway = true;
  doc.SetModifiedFlag();
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_FALSE(doc.GetLastError().IsEmpty());
  // The edits are still not on disk, so the document has to go on counting as modified.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(FilesInDir(), 1);  // no temporary left behind

  // A folder that does not exist.
  EXPECT_FALSE(doc.OnSaveDocument((dir + "/missing/x.dat").c_str()));
  EXPECT_FALSE(doc.GetLastError().IsEmpty());

  // A later good save keeps the file's permissions.
  doc.failMidway = false;
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(Documents, UnreadableFileLeavesTheDocumentEmpty) {
  {
    // The block closes the stream, so the bytes are in the file before the document opens it.
    std::ofstream out(path, std::ios::binary);
    out.write("\x05\0\0\0\x01\0\0\0", 8);  // promises five values, holds one
  }
  NumberDoc doc;
  doc.values = {42};
  EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
  // Neither the old 42 nor the 1 that was read before the data ran out may remain.
  EXPECT_TRUE(doc.values.empty());
  EXPECT_FALSE(doc.GetLastError().IsEmpty());

  EXPECT_FALSE(doc.OnOpenDocument((dir + "/absent.dat").c_str()));
  EXPECT_FALSE(doc.GetLastError().IsEmpty());
}

TEST(Document, NewDocumentTitleAndViews) {
  NumberDoc doc;
  doc.SetPathName("/some/folder/marker.pat");
  // The title is the last part of the path, extension included.
  EXPECT_EQ(doc.GetTitle(), "marker.pat");
  doc.values = {1};
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.values.empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().IsEmpty());

  Log log;
  RecordingView a("a", log), c("c", log);
  // b lives on the heap because the test deletes it while the document still exists; a and c leave
  // by scope.
  auto* b = new RecordingView("b", log);
  doc.AddView(&a);
  doc.AddView(b);
  doc.AddView(&c);
  doc.AddView(&a);  // once only
  EXPECT_EQ(doc.GetViewCount(), 3);
  // The sender is left out, since it already knows of its change; its hint defaults to 0. With a
  // null sender, as in the next call, all three views are told.
  doc.UpdateAllViews(b);
  doc.UpdateAllViews(nullptr, 2);
  EXPECT_EQ(log, (Log{"a 0", "c 0", "a 2", "b 2", "c 2"}));
  delete b;  // leaves the list
  EXPECT_EQ(doc.GetViewCount(), 2);
  {
    NumberDoc other;
    // A view belongs to one document at a time, so adding it here also takes it off the first
    // document's list.
    other.AddView(&c);  // moves over
    EXPECT_EQ(doc.GetViewCount(), 1);
    EXPECT_EQ(c.GetDocument(), &other);
  }
  EXPECT_EQ(c.GetDocument(), nullptr);  // a destroyed document lets its views go
}

namespace {

class NoteTask : public CTask {
 public:
  NoteTask() : CTask(nullptr, 0) {}
  void Begin(CPoint&) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT, CPoint&) override { return false; }
  bool End() override { return true; }
  CString GetDescription() override { return "Note"; }
  int GetTaskID() override { return 1; }
  void InitTask() override {}
  // Undo and Redo leave the document alone, so a modified flag seen after them in the last test
  // can't come from the task.
  void Redo(CDocument*) override {}
  void Undo(CDocument*) override {}
};

}  // namespace

TEST(DocumentBase, BaseOperationsDoNothing) {
  // With false the project starts without default materials; creation by name, tested below, gives
  // a document that has them.
  CKestromDocBase doc(false);
  PatternList list;
  CString path("/nonexistent/file");
  EXPECT_FALSE(doc.ImportABLine(path, list));
  EXPECT_FALSE(doc.ImportDXF(path, list, 1));
  EXPECT_FALSE(doc.ImportGerber(path, list));
  EXPECT_FALSE(doc.ImportHPGL(path, list));
  EXPECT_FALSE(doc.ImportNative(path, list));
  EXPECT_FALSE(doc.ImportPut(path, list));
  // The list was passed to each importer above, so this shows that none of them added a pattern
  // before returning FALSE.
  EXPECT_TRUE(list.IsEmpty());
  doc.ReplacePatternWithPatterns(nullptr, &list);
  EXPECT_EQ(doc.m_pPatternToReplace, nullptr);
  EXPECT_EQ(doc.GetCurPattern(), nullptr);
  EXPECT_EQ(doc.GetCurMaterial(), nullptr);  // a project without default materials
  EXPECT_FALSE(doc.IsModified());
}

TEST(DocumentBase, CreatedByNameWithDefaultMaterials) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("CKestromDocBase");
  ASSERT_NE(cls, nullptr);
  CObject* obj = cls->CreateObject();
  // The object comes back as a CObject*, and the cast gives null if the registered name created
  // some other class.
  auto* doc = dynamic_cast<CKestromDocBase*>(obj);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_NE(doc->GetCurMaterial(), nullptr);
  // Both calls give the same pointer: the document passes on its project's material and keeps no
  // copy.
  EXPECT_EQ(doc->GetCurMaterial(), doc->m_Project.GetCurMaterial());
  delete obj;
}

TEST(DocumentBase, UndoAndRedoMarkTheDocumentModified) {
  CKestromDocBase doc(false);
  CTaskManager tm;
  CPoint pt;
  tm.BeginTask(new NoteTask, pt);
  ASSERT_TRUE(tm.EndTask());
  // BeginTask and EndTask were not given the document, so running the task leaves the flag clear
  // and what follows is due to Undo.
  EXPECT_FALSE(doc.IsModified());
  tm.Undo(&doc);
  EXPECT_TRUE(doc.IsModified());
  // Cleared again, or the flag left by Undo would make the check after Redo pass without Redo
  // doing anything.
  doc.SetModifiedFlag(FALSE);
  tm.Redo(&doc);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace test_routing
