/*
 * Checks the archive's byte format and its behaviour on damaged input. The format tests store into
 * a memory file, compare the bytes with a hex string and load them back; the damage tests build,
 * patch or cut the bytes and expect an archive exception. Small serializable classes supply the
 * objects, and the instance count of CTestThing shows whether a failed read left one behind. The
 * file tests at the end use temporary files on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "archive_fixture.h"
#include "platform/coblist.h"

namespace test_archive {
namespace {

// A small archivable class that counts its instances, so tests see what was created.
class CTestThing : public CObject {
  DECLARE_SERIAL(CTestThing)
 public:
  CTestThing() { ++live; }
  explicit CTestThing(int v) : value(v) { ++live; }
  ~CTestThing() override { --live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
    } else {
      ar >> value;
      seenSchema = ar.GetObjectSchema();
    }
  }
  int value = 0;
  UINT seenSchema = 0;
  static int live;
};
int CTestThing::live = 0;
IMPLEMENT_SERIAL(CTestThing, CObject, 2)

class COtherThing : public CObject {
  DECLARE_SERIAL(COtherThing)
};
IMPLEMENT_SERIAL(COtherThing, CObject, 0)

// Holds a child object, so a failure inside the child must clean up both.
class CHolder : public CObject {
  DECLARE_SERIAL(CHolder)
 public:
  ~CHolder() override { delete child; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << name;
      ar.WriteObject(child);
    } else {
      ar >> name;
      // If this throws, child is still null, so the destructor has nothing to delete twice.
      child = ReadObjectOf<CTestThing>(ar);
    }
  }
  CString name;
  CTestThing* child = nullptr;
};
IMPLEMENT_SERIAL(CHolder, CObject, 0)

TEST(ArchiveStrings, LengthPrefixes) {
  // Up to 254 the length is one byte. Then comes FF and a word, low byte first, so 300 = 0x012C
  // gives FF 2C 01. From 65534 on the word is FF FF and 32 bits follow: 70000 = 0x11170 gives 70
  // 11 01 00. The cases stand on both sides of each switch.
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {
      {0, "00"},
      {6, "06"},
      {254, "FE"},
      {255, "FF FF 00"},
      {300, "FF 2C 01"},
      {65533, "FF FD FF"},
      {65534, "FF FF FF FE FF 00 00"},
      {70000, "FF FF FF 70 11 01 00"},
  };
  for (const Case& c : cases) {
    CString s(std::string(c.length, 'q'));
    Bytes b = Store([&](CArchive& ar) { ar << s; });
    Bytes prefix = Hex(c.prefix);
    // Ends the test when the size is wrong, since the comparison below could run past the end of a
    // shorter b.
    ASSERT_EQ(b.size(), prefix.size() + c.length) << c.length;
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), b.begin())) << c.length;
    LoadArchive in(b);
    CString back;
    in.ar >> back;
    EXPECT_EQ(back, s) << c.length;
    EXPECT_EQ(in.ar.BytesLeft(), 0u);
  }
}

TEST(ArchiveStrings, ExactBytesOfAName) {
  Bytes b = Store([](CArchive& ar) { ar << CString("EPoint"); });
  EXPECT_EQ(b, Hex("06 45 50 6F 69 6E 74"));
}

TEST(ArchiveStrings, BytesAreKeptAsStored) {
  CString s("caf\xE9 \x80");  // Windows-1252 bytes, not UTF-8
  Bytes b = Store([&](CArchive& ar) { ar << s; });
  LoadArchive in(b);
  CString back;
  in.ar >> back;
  EXPECT_EQ(back, s);
}

TEST(ArchiveStrings, LengthBeyondTheDataFailsWithoutAllocating) {
  // claims 2^31 bytes and holds three
  LoadArchive in(Hex("FF FF FF 00 00 00 80 41 42 43"));
  CString s;
  try {
    in.ar >> s;
    FAIL() << "read a string longer than the data";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
}

TEST(ArchiveCounts, Encoding) {
  // A count below 65535 is one word. 65535 already needs the long form, because its own word, FF
  // FF, is the mark that 32 bits follow.
  struct Case {
    std::uint64_t n;
    std::string bytes;
  } cases[] = {
      {0, "00 00"}, {65534, "FE FF"}, {65535, "FF FF FF FF 00 00"}, {70000, "FF FF 70 11 01 00"},
  };
  for (const Case& c : cases) {
    Bytes b = Store([&](CArchive& ar) { ar.WriteCount(c.n); });
    EXPECT_EQ(b, Hex(c.bytes)) << c.n;
    LoadArchive in(b);
    EXPECT_EQ(in.ar.ReadCount(), c.n);
  }
}

TEST(ArchiveCounts, WordCountThatDoesNotFitIsRefused) {
  Bytes written;
  try {
    written = Store([](CArchive& ar) { ar.WriteWordCount(70000, "points"); });
    FAIL() << "a 16-bit count of 70000 was written";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::tooLarge);
    EXPECT_NE(e.GetErrorMessage().Find("70000 points"), -1) << e.what();
  }
  EXPECT_EQ(Store([](CArchive& ar) { ar.WriteWordCount(65535, "points"); }), Hex("FF FF"));
}

TEST(ArchiveCounts, CheckCountAgainstTheBytesLeft) {
  LoadArchive in(Bytes(16, 0));
  EXPECT_NO_THROW(in.ar.CheckCount(2, 8));
  EXPECT_THROW(in.ar.CheckCount(3, 8), CArchiveException);
  // Cut to 32 bits this product would be 1 and seem to fit in the 16 bytes, so the check has to
  // hold for products beyond 32 bits.
  EXPECT_THROW(in.ar.CheckCount(0xFFFFFFFFu, 0xFFFFFFFFu), CArchiveException);
}

TEST(ArchiveValues, LittleEndianWidths) {
  Bytes b = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << 0x789ABCDE << 1.0 << 2.0f;
  });
  EXPECT_EQ(b, Hex("12 56 34 DE BC 9A 78 00 00 00 00 00 00 F0 3F 00 00 00 40"));
  LoadArchive in(b);
  BYTE x;
  WORD w;
  int i;
  double d;
  float f;
  in.ar >> x >> w >> i >> d >> f;
  EXPECT_EQ(x, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(i, 0x789ABCDE);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(f, 2.0f);
  EXPECT_THROW(in.ar >> x, CArchiveException);
}

TEST(ArchiveObjects, ClassEntryThenReferences) {
  // Classes and objects share one numbering from 1: the class is 1, a is 2, b is 3. A plain word
  // refers back to an object, so the second a is just 02 00. With the top bit set it names a class
  // and a new object's data follows, so b starts with 01 80. Null is 0.
  CTestThing a(7), b(9);
  Bytes bytes = Store([&](CArchive& ar) {
    ar.WriteObject(&a);
    ar.WriteObject(&a);
    ar.WriteObject(&b);
    ar.WriteObject(nullptr);
  });
  // new class (schema 2, name), A's record; A again; class ref 1 and B's record; null
  Bytes expected = Hex("FF FF 02 00 0A 00");
  for (char c : std::string("CTestThing")) expected.push_back(static_cast<BYTE>(c));
  for (BYTE x : Hex("07 00 00 00 02 00 01 80 09 00 00 00 00 00")) expected.push_back(x);
  EXPECT_EQ(bytes, expected);

  LoadArchive in(bytes);
  std::unique_ptr<CObject> first(in.ar.ReadObject(RUNTIME_CLASS(CTestThing)));
  // This is the object that first already owns, so it stays a raw pointer; a second owner would
  // delete it again.
  CObject* again = in.ar.ReadObject(RUNTIME_CLASS(CTestThing));
  std::unique_ptr<CObject> second(in.ar.ReadObject(RUNTIME_CLASS(CTestThing)));
  EXPECT_EQ(in.ar.ReadObject(nullptr), nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.get(), again);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(static_cast<CTestThing*>(first.get())->value, 7);
  EXPECT_EQ(static_cast<CTestThing*>(second.get())->value, 9);
  EXPECT_EQ(static_cast<CTestThing*>(first.get())->seenSchema, 2u);
}

TEST(ArchiveObjects, LargeIndexesUseTheEscape) {
  const int n = 0x8000;
  std::vector<std::unique_ptr<CTestThing>> things;
  for (int i = 0; i < n; ++i) things.push_back(std::make_unique<CTestThing>(i));
  Bytes bytes = Store([&](CArchive& ar) {
    for (auto& t : things) ar.WriteObject(t.get());
    ar.WriteObject(things.back().get());  // index 0x8000: beyond a 15-bit tag
    ar.WriteObject(things.front().get());
  });
  // the last back-reference is small, the one before it escaped
  Bytes tail(bytes.end() - 8, bytes.end());
  // The class has index 1, so thing i has i + 2 and the last one 0x7FFF + 2 = 0x8001. That does
  // not fit in 15 bits: the escape word 7FFF goes first, then the index in 32 bits. The first
  // thing, index 2, is still a single word.
  EXPECT_EQ(tail, Hex("FF 7F 01 80 00 00 02 00"));

  LoadArchive in(bytes);
  std::vector<std::unique_ptr<CObject>> back;
  for (int i = 0; i < n; ++i) back.emplace_back(in.ar.ReadObject(nullptr));
  EXPECT_EQ(in.ar.ReadObject(nullptr), back.back().get());
  EXPECT_EQ(in.ar.ReadObject(nullptr), back.front().get());
}

TEST(ArchiveObjects, LargeClassIndexesUseTheEscape) {
  const int n = 0x7FFF;  // pushes the second class's index to 0x8000
  std::vector<std::unique_ptr<CTestThing>> things;
  for (int i = 0; i < n - 1; ++i) things.push_back(std::make_unique<CTestThing>(i));
  COtherThing o1, o2;
  Bytes bytes = Store([&](CArchive& ar) {
    for (auto& t : things) ar.WriteObject(t.get());
    ar.WriteObject(&o1);
    ar.WriteObject(&o2);
  });
  Bytes tail(bytes.end() - 6, bytes.end());
  // CTestThing is 1 and the 0x7FFE things take 2 to 0x7FFF, so COtherThing becomes 0x8000. For o2
  // the escape word 7FFF comes first, then 32 bits with the top bit marking a class: 0x80008000,
  // low byte first. No data follows, as COtherThing stores none.
  EXPECT_EQ(tail, Hex("FF 7F 00 80 00 80"));
  LoadArchive in(bytes);
  std::vector<std::unique_ptr<CObject>> back;
  for (int i = 0; i < n + 1; ++i) back.emplace_back(in.ar.ReadObject(nullptr));
  EXPECT_TRUE(back.back()->IsKindOf(RUNTIME_CLASS(COtherThing)));
}

// Builds the entry that introduces a class: FF FF, the schema and the name's length as words with
// the low byte first, then the name. The length's high byte is fixed at 0, so a name must be
// shorter than 256 characters.
Bytes NewClassEntry(const std::string& name, WORD schema) {
  Bytes b = Hex("FF FF");
  b.push_back(static_cast<BYTE>(schema));
  b.push_back(static_cast<BYTE>(schema >> 8));
  b.push_back(static_cast<BYTE>(name.size()));
  b.push_back(0);
  for (char c : name) b.push_back(static_cast<BYTE>(c));
  return b;
}

// Reads two objects and returns the cause of the archive exception that stops it, or -1 when both
// reads succeed. The second read serves inputs where a valid object comes before a bad reference.
// Both results are owned here and deleted on return, so the input must not make the second read
// return the first object again.
int CauseOfReading(const Bytes& b, const CRuntimeClass* requested = nullptr) {
  LoadArchive in(b);
  try {
    std::unique_ptr<CObject> o(in.ar.ReadObject(requested));
    std::unique_ptr<CObject> o2(in.ar.ReadObject(requested));
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

TEST(ArchiveObjects, RefusesWhatTheFileCannotMean) {
  int before = CTestThing::live;
  Bytes unknown = NewClassEntry("CNoSuchClass", 0);
  EXPECT_EQ(CauseOfReading(unknown), CArchiveException::badClass);

  Bytes oldSchema = NewClassEntry("CTestThing", 1);
  for (BYTE x : Hex("07 00 00 00")) oldSchema.push_back(x);
  EXPECT_EQ(CauseOfReading(oldSchema), CArchiveException::badSchema);

  // a registered class, but not the kind asked for: refused before it is created
  Bytes other = NewClassEntry("CTestThing", 2);
  for (BYTE x : Hex("07 00 00 00")) other.push_back(x);
  EXPECT_EQ(CauseOfReading(other, RUNTIME_CLASS(COtherThing)), CArchiveException::badClass);
  EXPECT_EQ(CTestThing::live, before);

  // references to indexes never defined, to a class as an object, to an object as a class
  Bytes good = NewClassEntry("CTestThing", 2);
  for (BYTE x : Hex("07 00 00 00")) good.push_back(x);
  // In good the class is index 1 and the object 2. So 05 00 was never defined, 01 00 names the
  // class where an object is due, and 02 80, with the class bit set, names the object where a
  // class is due.
  Bytes refObject = good, refClassAsObject = good, refObjectAsClass = good;
  for (BYTE x : Hex("05 00")) refObject.push_back(x);
  for (BYTE x : Hex("01 00")) refClassAsObject.push_back(x);
  for (BYTE x : Hex("02 80")) refObjectAsClass.push_back(x);
  EXPECT_EQ(CauseOfReading(refObject), CArchiveException::badIndex);
  EXPECT_EQ(CauseOfReading(refClassAsObject), CArchiveException::badIndex);
  EXPECT_EQ(CauseOfReading(refObjectAsClass), CArchiveException::badIndex);
  EXPECT_EQ(CauseOfReading(Hex("FF FF 00 00 00 00")), CArchiveException::badClass);  // empty name
  EXPECT_EQ(CTestThing::live, before);
}

TEST(ArchiveObjects, WrongTypeFromAReaderIsDeleted) {
  COtherThing o;
  Bytes b = Store([&](CArchive& ar) {
    ar.WriteObject(&o);
    // Stores only a reference to the first record, so the second read below asks for the object
    // that the failed read deleted.
    ar.WriteObject(&o);
  });
  LoadArchive in(b);
  EXPECT_THROW(ReadObjectOf<CTestThing>(in.ar), CArchiveException);
  // the deleted object can no longer be referred to
  try {
    in.ar.ReadObject(nullptr);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
  }
}

// Its child field names the holder itself: a record that contains itself.
class CSelfHolder : public CObject {
  DECLARE_SERIAL(CSelfHolder)
 public:
  ~CSelfHolder() override { delete child; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar.WriteObject(this);
    else
      child = ReadObjectOf<CTestThing>(ar);
  }
  CTestThing* child = nullptr;
};
IMPLEMENT_SERIAL(CSelfHolder, CObject, 0)

TEST(ArchiveObjects, AnObjectCannotReferToItselfWhileItIsRead) {
  CSelfHolder h;
  // h has its index before its Serialize runs, so the inner WriteObject stores a back-reference
  // instead of recursing for ever.
  Bytes b = Store([&](CArchive& ar) { ar.WriteObject(&h); });
  LoadArchive in(b);
  try {
    in.ar.ReadObject(nullptr);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
  }
}

TEST(ArchiveObjects, AReaderDoesNotDeleteAnObjectItOnlyReferredTo) {
  COtherThing o;
  CHolder h;
  Bytes b = Store([&](CArchive& ar) {
    ar.WriteObject(&o);
    // The holder's record, its child a back-reference to o.
    ar.WriteObject(&h);
  });
  // Patch the holder's null child into a reference to o (object index 2: class 1, o 2).
  ASSERT_EQ(b[b.size() - 2], 0x00);
  ASSERT_EQ(b[b.size() - 1], 0x00);
  b[b.size() - 2] = 0x02;
  LoadArchive in(b);
  std::unique_ptr<CObject> first(in.ar.ReadObject(nullptr));
  ASSERT_NE(dynamic_cast<COtherThing*>(first.get()), nullptr);
  // The reference leads to an object of the wrong type, but this read did not create it. It must
  // throw and leave the object to first.
  EXPECT_THROW(in.ar.ReadObject(nullptr), CArchiveException);
  // first is still whole: the sanitizer build fails on a second delete.
}

TEST(ArchiveObjects, EveryTruncationFailsCleanly) {
  // a list of holders with children and back-references, cut at every length
  CObList list;
  CHolder h1, h2;
  h1.name = "first";
  h1.child = new CTestThing(1);
  // 300 characters need the three-byte length prefix, so some cuts fall inside it.
  h2.name = CString(std::string(300, 'x'));
  h2.child = new CTestThing(2);
  list.AddTail(&h1);
  list.AddTail(&h2);
  list.AddTail(&h1);
  Bytes full = Store([&](CArchive& ar) { list.Serialize(ar); });
  // Counted while the children of h1 and h2 are alive, so an equal count later means that nothing
  // made by a failed read remains.
  int before = CTestThing::live;
  for (size_t cut = 0; cut < full.size(); ++cut) {
    LoadArchive in(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
    CObList back;
    EXPECT_THROW(back.Serialize(in.ar), CArchiveException) << cut;
    // whatever made it into the list is the reader's to delete, once each
    std::vector<CObject*> seen;
    for (POSITION p = back.GetHeadPosition(); p;) {
      CObject* o = back.GetNext(p);
      if (std::find(seen.begin(), seen.end(), o) == seen.end()) seen.push_back(o);
    }
    for (CObject* o : seen) delete o;
    EXPECT_EQ(CTestThing::live, before) << cut;
  }
  LoadArchive in(full);
  CObList back;
  back.Serialize(in.ar);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetHead(), back.GetTail());
  EXPECT_EQ(static_cast<CHolder*>(back.GetHead())->child->value, 1);
  // The third entry is the same object as the first, so the head and entry 1 are all there is to
  // delete. The list keeps its nodes meanwhile, which is why FindIndex still works.
  delete back.GetHead();
  delete back.GetAt(back.FindIndex(1));
}

TEST(ArchiveFiles, ExtensionAndDocument) {
  // The extension is what follows the last dot of the file name, in its own spelling; a dot in a
  // folder name does not count. HasExtension ignores case, so PUT and Put both match.
  struct Case {
    const char* name;
    const char* ext;
    bool put;
  } cases[] = {
      {"x.pat", "pat", false}, {"x.PUT", "PUT", true}, {"/a.put/x", "", false}, {"shirt.old.Put", "Put", true},
      {"noext", "", false},
  };
  for (const Case& c : cases) {
    CMemFile f;
    f.SetFilePath(c.name);
    CArchive ar(&f, CArchive::store);
    EXPECT_EQ(ar.GetFileExtension(), c.ext) << c.name;
    EXPECT_EQ(ar.HasExtension("put"), c.put) << c.name;
    EXPECT_EQ(ar.m_pDocument, nullptr);
  }
}

TEST(ArchiveFiles, DiskFileRoundTripAndErrors) {
  // mkstemp writes the unique name over the six X and creates the file, so this has to be a
  // writable array.
  char path[] = "/tmp/qm_archive_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    ar << CString("hello") << 42;
    ar.Flush();
    // One length byte, five characters and a four-byte int make 10.
    EXPECT_EQ(ar.GetPosition(), 10u);
  }
  {
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    EXPECT_EQ(ar.BytesLeft(), 10u);
    CString s;
    int v;
    ar >> s >> v;
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(v, 42);
    EXPECT_THROW(ar >> v, CArchiveException);
  }
  std::remove(path);
  try {
    CFile f("/nonexistent-dir/x.pat", CFile::modeRead);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_NE(e.GetErrorMessage().Find("/nonexistent-dir/x.pat"), -1);
  }
}

TEST(ArchiveErrors, MessagesNameTheFile) {
  CArchiveException e(CArchiveException::endOfFile, "shirt.pat");
  // The id is the base plus the cause, so the message strings must be numbered in the order of the
  // causes.
  EXPECT_EQ(e.GetStringId(), IDS_ARCHIVE_ERROR_BASE + CArchiveException::endOfFile);
  EXPECT_EQ(e.GetErrorMessage(), "Unexpected end of file while reading shirt.pat.");
  EXPECT_STREQ(e.what(), "Unexpected end of file while reading shirt.pat.");
}

}  // namespace

namespace {

TEST(TextFiles, LinesWithEitherBreak) {
  char path[] = "/tmp/qm_text_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    CStdioFile f(path, CFile::modeCreate | CFile::modeWrite);
    // Mixes both breaks with an empty line and a last line that has none. Leading spaces must
    // survive, the empty line must not end the loop, and the unfinished last line still counts as
    // a line.
    f.WriteString("  0\r\nSECTION\n\nlast");
  }
  CStdioFile f(path, CFile::modeRead);
  CString line;
  std::vector<std::string> lines;
  while (f.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"  0", "SECTION", "", "last"}));
  std::remove(path);
}

}  // namespace

}  // namespace test_archive
