/*
 * Stores and loads strings, counts and object graphs as a binary stream over a CFile, reporting
 * failures as CArchiveException. Classes and objects share one numbering, and a repeated one is
 * written as a reference to its number. Both directions must number in the same order: a class
 * before its first object, an object before its contents. WriteObject and ReadObject drive this
 * and call each object's Serialize, which may come back into the archive for nested objects.
 */
#include "platform/archive.h"

#include <cstring>

namespace {

constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Indexes below this fit in the tag word itself. A class index of 0x7FFF with the class bit set
// would equal kNewClassTag, so from here on a DWORD follows.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
constexpr WORD kMaxClassName = 64;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, void* document) : m_pDocument(document), file_(file), mode_(mode) {
  // Slot 0 stands for the null object, so real entries start at 1 and an index of 0 can't name
  // one.
  loadMap_.push_back({nullptr, false, 0});
}

CString CArchive::GetFileExtension() const {
  CString name = file_->GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

bool CArchive::HasExtension(const char* ext) const { return GetFileExtension().CompareNoCase(ext) == 0; }

void CArchive::Seek(std::uint64_t pos) { file_->Seek(static_cast<std::int64_t>(pos), CFile::begin); }

// A position at or past the end gives 0; the plain unsigned subtraction would wrap to a huge
// number.
std::uint64_t CArchive::BytesLeft() const {
  std::uint64_t len = file_->GetLength(), pos = file_->GetPosition();
  return pos < len ? len - pos : 0;
}

// Does not return, and callers rely on that: the code after their checks assumes that the check
// passed.
void CArchive::ThrowArchive(int cause, const char* detail) const {
  throw CArchiveException(cause, file_->GetFilePath(), detail);
}

void CArchive::Read(void* buf, UINT n) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (n == 0) return;
  if (file_->Read(buf, n) != n) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buf, UINT n) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  file_->Write(buf, n);
}

// The length takes the shortest of three forms: 10 is one byte, 300 is 0xFF and a word, and from
// 65534 on it is 0xFF, 0xFFFF and a DWORD.
void CArchive::WriteString(const CString& s) {
  std::uint64_t n = static_cast<std::uint64_t>(s.GetLength());
  if (n < 0xFF) {
    *this << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    if (n > 0xFFFFFFFFu) ThrowArchive(CArchiveException::tooLarge, "a text is longer than 4 GB");
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
  }
  Write(s.c_str(), static_cast<UINT>(n));
}

CString CArchive::ReadString() {
  BYTE b;
  *this >> b;
  std::uint32_t n = b;
  if (b == 0xFF) {
    WORD w;
    *this >> w;
    n = w;
    if (w == 0xFFFF) {
      DWORD d;
      *this >> d;
      n = d;
    }
  }
  // Checked before the buffer is allocated, so a damaged length can't ask for gigabytes that the
  // file does not hold.
  if (n > BytesLeft()) ThrowArchive(CArchiveException::endOfFile);
  std::string s(n, '\0');
  Read(s.data(), n);
  return CString(std::move(s));
}

// Counts up to 65534 take one word. 65535 is the escape value, so that count is itself written as
// 0xFFFF plus a DWORD.
void CArchive::WriteCount(std::uint64_t n) {
  if (n < 0xFFFF) {
    *this << static_cast<WORD>(n);
  } else {
    if (n > 0xFFFFFFFFu) ThrowArchive(CArchiveException::tooLarge, "a list holds more than 4294967295 items");
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
  }
}

std::uint32_t CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  return d;
}

// This form has no escape: 65535 is stored as a plain 0xFFFF, which ReadCount would take as the
// start of a longer count. Read it back as a bare WORD.
void CArchive::WriteWordCount(std::uint64_t n, const char* what) {
  if (n > 0xFFFF) {
    CString detail;
    detail.Format("%llu %s are more than the 65535 the file format can hold", static_cast<unsigned long long>(n),
                  what ? what : "items");
    ThrowArchive(CArchiveException::tooLarge, detail);
  }
  *this << static_cast<WORD>(n);
}

void CArchive::CheckCount(std::uint64_t n, std::uint64_t minBytesEach) const {
  // Dividing avoids the overflow that n * minBytesEach could have. With 10 bytes left and 4 each,
  // 10 / 4 is 2, so a count of 3 is refused. A minimum of 0 turns the check off.
  if (minBytesEach && n > BytesLeft() / minBytesEach)
    ThrowArchive(CArchiveException::endOfFile, "a count is larger than the data that follows");
}

void CArchive::WriteIndexTag(std::uint32_t index, bool isClass) {
  if (index < kBigObjectTag) {
    *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
  } else {
    *this << kBigObjectTag << static_cast<DWORD>(isClass ? (kBigClassTag | index) : index);
  }
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (!cls->IsSerializable()) ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  auto it = storeMap_.find(cls);
  if (it != storeMap_.end()) {
    WriteIndexTag(it->second, true);
    return;
  }
  size_t len = std::strlen(cls->m_lpszClassName);
  *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(len);
  Write(cls->m_lpszClassName, static_cast<UINT>(len));
  if (nextIndex_ >= kMaxMapCount) ThrowArchive(CArchiveException::tooLarge, "too many objects");
  storeMap_[cls] = nextIndex_++;
}

void CArchive::WriteObject(const CObject* obj) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (!obj) {
    *this << kNullTag;
    return;
  }
  // Objects are recognised by address, so one must stay alive while storing goes on; another
  // object at a reused address would be written as a reference to the first.
  auto it = storeMap_.find(obj);
  if (it != storeMap_.end()) {
    WriteIndexTag(it->second, false);
    return;
  }
  WriteClass(obj->GetRuntimeClass());
  if (nextIndex_ >= kMaxMapCount) ThrowArchive(CArchiveException::tooLarge, "too many objects");
  // Numbered before Serialize, so that nested objects get higher numbers, just as ReadObject
  // assigns them.
  storeMap_[obj] = nextIndex_++;
  const_cast<CObject*>(obj)->Serialize(*this);
}

CArchive::Tag CArchive::ReadTag() {
  WORD w;
  *this >> w;
  Tag t{w, 0};
  if (w == kBigObjectTag) {
    DWORD d;
    *this >> d;
    t.index = d;
  } else {
    // Moves the class bit from bit 15 to bit 31, so short and long tags look alike: 0x8005 becomes
    // 0x80000005. A new-class tag also ends up with that bit set, so callers test the word for it
    // first.
    t.index = (static_cast<DWORD>(w & kClassTag) << 16) | (w & ~kClassTag);
  }
  return t;
}

const CRuntimeClass* CArchive::ClassFromTag(const Tag& t, const CRuntimeClass* requested, UINT* schema) {
  const CRuntimeClass* cls = nullptr;
  UINT stored = 0;
  if (t.word == kNewClassTag) {
    WORD sch, len;
    *this >> sch >> len;
    // Has to precede the Read, which fills a fixed buffer of kMaxClassName + 1 bytes.
    if (len == 0 || len > kMaxClassName) ThrowArchive(CArchiveException::badClass, "class name of an impossible length");
    char name[kMaxClassName + 1];
    Read(name, len);
    name[len] = '\0';
    cls = CRuntimeClass::FromName(name);
    if (!cls || !cls->IsSerializable()) ThrowArchive(CArchiveException::badClass, name);
    if (cls->m_wSchema != sch) ThrowArchive(CArchiveException::badSchema, name);
    if (loadMap_.size() >= kMaxMapCount) ThrowArchive(CArchiveException::badIndex);
    loadMap_.push_back({cls, true, sch});
    stored = sch;
  } else if (t.index & kBigClassTag) {
    std::uint32_t i = t.index & ~kBigClassTag;
    // The isClass flag keeps an object's pointer from being cast to a class.
    if (i == 0 || i >= loadMap_.size() || !loadMap_[i].isClass) ThrowArchive(CArchiveException::badIndex);
    cls = static_cast<const CRuntimeClass*>(loadMap_[i].ptr);
    stored = loadMap_[i].schema;
  } else {
    ThrowArchive(CArchiveException::badIndex);
  }
  if (requested && !cls->IsDerivedFrom(requested)) ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  if (schema) *schema = stored;
  return cls;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  return ClassFromTag(ReadTag(), requested, schema);
}

// The caller learns from lastCreated_ whether the result is new: it is null for a null object or a
// reference to one read earlier. The accept test sees a new object before its contents are loaded,
// but a referenced one complete.
CObject* CArchive::ReadObject(const CRuntimeClass* requested, Acceptor accept) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  Tag t = ReadTag();
  if (t.word != kNewClassTag && !(t.index & kBigClassTag)) {
    if (t.index == 0) {
      lastCreated_ = nullptr;
      return nullptr;
    }
    std::uint32_t i = t.index;
    // An object whose own record is still being read cannot be part of itself.
    if (i >= loadMap_.size() || loadMap_[i].isClass || !loadMap_[i].ptr || loadMap_[i].reading)
      ThrowArchive(CArchiveException::badIndex);
    lastCreated_ = nullptr;
    CObject* obj = static_cast<CObject*>(const_cast<void*>(loadMap_[i].ptr));
    if ((requested && !obj->IsKindOf(requested)) || (accept && !accept(obj)))
      ThrowArchive(CArchiveException::badClass, obj->GetRuntimeClass()->m_lpszClassName);
    return obj;
  }
  UINT schema = 0;
  const CRuntimeClass* cls = ClassFromTag(t, requested, &schema);
  CObject* obj = cls->CreateObject();
  if (!obj) ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  if (accept && !accept(obj)) {
    delete obj;
    ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  }
  if (loadMap_.size() >= kMaxMapCount) {
    delete obj;
    ThrowArchive(CArchiveException::badIndex);
  }
  // Kept as an index because nested reads append to the map while Serialize runs.
  const size_t slot = loadMap_.size();
  loadMap_.push_back({obj, false, schema, true});
  // Nested objects set schema_ to their own, so each level puts back its caller's value, also on
  // failure.
  UINT savedSchema = schema_;
  schema_ = schema;
  try {
    obj->Serialize(*this);
  } catch (...) {
    schema_ = savedSchema;
    Unmap(obj);
    delete obj;
    throw;
  }
  schema_ = savedSchema;
  loadMap_[slot].reading = false;
  // Set after Serialize, since nested reads change it too.
  lastCreated_ = obj;
  return obj;
}

// Clears the entry instead of erasing it, so later numbers stay valid, and ReadObject refuses a
// reference to a cleared slot. The search runs from the newest entry down to slot 1.
void CArchive::Unmap(const CObject* obj) {
  for (size_t i = loadMap_.size(); i-- > 1;)
    if (!loadMap_[i].isClass && loadMap_[i].ptr == obj) {
      loadMap_[i].ptr = nullptr;
      return;
    }
}
