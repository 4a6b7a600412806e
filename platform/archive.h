// The binary archive every saved file of the system is written in: little-endian
// values, length-prefixed strings, counts with a 0xFFFF escape, and objects tagged by
// class (name and schema on first use, a back-reference after) so a reader can create
// them again by name. Reading never trusts the bytes: lengths, counts and references
// are checked against what is there, and only registered classes are created.
#pragma once

#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/object.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // document: non-null when a document file is written or read (clipboard and
  // memory archives carry none); only its presence matters to the readers.
  CArchive(CFile* file, UINT mode, void* document = nullptr);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  ~CArchive() = default;

  bool IsLoading() const { return mode_ == load; }
  bool IsStoring() const { return mode_ == store; }
  CFile* GetFile() const { return file_; }
  void* m_pDocument;

  // The archive's file name, and the text after its last '.' ("" without one).
  CString GetFilePath() const { return file_->GetFilePath(); }
  CString GetFileExtension() const;
  bool HasExtension(const char* ext) const;  // ignoring case

  void Flush() { file_->Flush(); }
  void Close() { Flush(); }
  std::uint64_t GetPosition() const { return file_->GetPosition(); }
  void Seek(std::uint64_t pos);
  std::uint64_t BytesLeft() const;

  // Raw bytes. Read throws endOfFile when fewer than n are left.
  void Read(void* buf, UINT n);
  void Write(const void* buf, UINT n);

  CArchive& operator<<(BYTE v) { return Put(v); }
  CArchive& operator<<(char v) { return Put(v); }
  CArchive& operator<<(signed char v) { return Put(v); }
  CArchive& operator<<(WORD v) { return Put(v); }
  CArchive& operator<<(short v) { return Put(v); }
  CArchive& operator<<(int v) { return Put(static_cast<std::int32_t>(v)); }
  CArchive& operator<<(unsigned v) { return Put(static_cast<std::uint32_t>(v)); }
  CArchive& operator<<(long v) { return Put(static_cast<std::int32_t>(v)); }
  CArchive& operator<<(unsigned long v) { return Put(static_cast<std::uint32_t>(v)); }
  CArchive& operator<<(long long v) { return Put(static_cast<std::int64_t>(v)); }
  CArchive& operator<<(unsigned long long v) { return Put(static_cast<std::uint64_t>(v)); }
  CArchive& operator<<(float v) { return Put(v); }
  CArchive& operator<<(double v) { return Put(v); }
  CArchive& operator<<(const CString& s) { WriteString(s); return *this; }
  CArchive& operator<<(const CObject* obj) { WriteObject(obj); return *this; }

  CArchive& operator>>(BYTE& v) { return Get(v); }
  CArchive& operator>>(char& v) { return Get(v); }
  CArchive& operator>>(signed char& v) { return Get(v); }
  CArchive& operator>>(WORD& v) { return Get(v); }
  CArchive& operator>>(short& v) { return Get(v); }
  CArchive& operator>>(int& v) { std::int32_t t; Get(t); v = t; return *this; }
  CArchive& operator>>(unsigned& v) { std::uint32_t t; Get(t); v = t; return *this; }
  CArchive& operator>>(long& v) { std::int32_t t; Get(t); v = t; return *this; }
  CArchive& operator>>(unsigned long& v) { std::uint32_t t; Get(t); v = t; return *this; }
  CArchive& operator>>(long long& v) { std::int64_t t; Get(t); v = t; return *this; }
  CArchive& operator>>(unsigned long long& v) { std::uint64_t t; Get(t); v = t; return *this; }
  CArchive& operator>>(float& v) { return Get(v); }
  CArchive& operator>>(double& v) { return Get(v); }
  CArchive& operator>>(CString& s) { s = ReadString(); return *this; }

  // Length prefix: one byte below 255, else 0xFF and 16 bits below 0xFFFE, else
  // 0xFF, 0xFFFF and 32 bits.
  void WriteString(const CString& s);
  CString ReadString();

  // Counts: 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
  void WriteCount(std::uint64_t n);
  std::uint32_t ReadCount();

  // A count stored as a plain 16-bit word: refused, never truncated, when it does not
  // fit. what names the data in the message.
  void WriteWordCount(std::uint64_t n, const char* what);
  // Refuses a count whose records, at least minBytesEach long, cannot all be there.
  void CheckCount(std::uint64_t n, std::uint64_t minBytesEach) const;

  // Objects. A null pointer is written as 0x0000. Reading creates the object through
  // its registered class; requested (optional) is the base the object must have, and
  // accept (optional) tells a wanted object from any other, checked on the new object
  // before its record is read (so a refused one holds nothing) and on a back-reference.
  using Acceptor = bool (*)(const CObject*);
  void WriteObject(const CObject* obj);
  CObject* ReadObject(const CRuntimeClass* requested, Acceptor accept = nullptr);
  void WriteClass(const CRuntimeClass* cls);
  const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr);
  // Schema of the object being read (0xFFFFFFFF outside ReadObject).
  UINT GetObjectSchema() const { return schema_; }

  // Reading context shared by the records of one archive: the version of the
  // element-list record read last (-1 until one is read), and the version character
  // of the attached record being read.
  int m_nListVersion = -1;
  char m_cRecordVersion = 0;

  [[noreturn]] void ThrowArchive(int cause, const char* detail = nullptr) const;
  // Forgets a loaded object, so back-references to it are refused.
  void Unmap(const CObject* obj);
  // The object the last ReadObject created, null when it answered a back-reference (an
  // object some reader already holds).
  const CObject* LastCreated() const { return lastCreated_; }

 private:
  template <class T>
  CArchive& Put(T v) {
    if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
    static_assert(std::endian::native == std::endian::little);
    Write(&v, sizeof v);
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    Read(&v, sizeof v);
    return *this;
  }
  struct Tag {
    WORD word;            // the 16-bit tag as stored
    std::uint32_t index;  // decoded index, class bit in 0x80000000
  };
  Tag ReadTag();
  const CRuntimeClass* ClassFromTag(const Tag& t, const CRuntimeClass* requested, UINT* schema);
  void WriteIndexTag(std::uint32_t index, bool isClass);

  CFile* file_;
  UINT mode_;
  UINT schema_ = 0xFFFFFFFF;

  // Storing: object or class address -> index (from 1).
  std::unordered_map<const void*, std::uint32_t> storeMap_;
  // Loading: index -> (address, is a class); index 0 is the null object.
  struct Loaded {
    const void* ptr;  // null once forgotten
    bool isClass;
    UINT schema;
    bool reading = false;  // an object whose record is still being read
  };
  std::vector<Loaded> loadMap_;
  std::uint32_t nextIndex_ = 1;
  const CObject* lastCreated_ = nullptr;
};

// Reads an object that must be a T (or derive from it); deletes and throws badClass
// when the file holds something else.
template <class T>
T* ReadObjectOf(CArchive& ar, const CRuntimeClass* requested = nullptr) {
  // Kinds without a class record of their own (the elements) are told apart by type,
  // before the record is read: a list read where an element belongs never fills.
  CObject* obj = ar.ReadObject(requested, [](const CObject* o) { return dynamic_cast<const T*>(o) != nullptr; });
  if (!obj) return nullptr;
  if (T* t = dynamic_cast<T*>(obj)) return t;
  CString name = obj->GetRuntimeClass()->m_lpszClassName;
  // Only an object this read made is deleted; a back-reference names one that another
  // reader holds.
  if (ar.LastCreated() == obj) {
    ar.Unmap(obj);  // a later reference to it must fail, not dangle
    delete obj;
  }
  ar.ThrowArchive(CArchiveException::badClass, name);
}
