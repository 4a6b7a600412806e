// Helpers the headless tests of every folder share: records written to and read from
// memory archives, bytes shown as hex, and whole files read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/object.h"

namespace testsupport {

// Upper-case hex of the bytes from index from on, at most count of them.
inline std::string Hex(const std::vector<BYTE>& bytes, size_t from = 0,
                       size_t count = std::string::npos) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = from; i < bytes.size() && i - from < count; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// The whole file as it is on disk; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// obj's record as written to a memory file of that name (the name's extension picks
// the layout; none leaves the file unnamed), with or without a document.
template <class T>
std::vector<BYTE> Store(T& obj, const char* path = nullptr, void* document = nullptr) {
  CMemFile file;
  if (path) file.SetFilePath(path);
  {
    CArchive ar(&file, CArchive::store, document);
    obj.Serialize(ar);
  }
  return file.Detach();
}

// Reads obj's record from bytes, as Store wrote it; the bytes the record left unread.
// listVersion is the object-list version of the file the record comes from.
template <class T>
std::uint64_t LoadInto(T& obj, std::vector<BYTE> bytes, const char* path = nullptr,
                       void* document = nullptr, int listVersion = -1) {
  CMemFile file(std::move(bytes));
  if (path) file.SetFilePath(path);
  CArchive ar(&file, CArchive::load, document);
  ar.m_nListVersion = listVersion;
  obj.Serialize(ar);
  return ar.BytesLeft();
}

// A new T read from bytes, which its record must use up.
template <class T>
std::unique_ptr<T> Load(const std::vector<BYTE>& bytes, const char* path = nullptr,
                        int listVersion = -1) {
  auto obj = std::make_unique<T>();
  EXPECT_EQ(LoadInto(*obj, bytes, path, nullptr, listVersion), 0u);
  return obj;
}

// obj written as an object tagged with its class, and read back through the class
// registry as one of cls.
inline std::vector<BYTE> StoreObject(const CObject& obj, const char* path) {
  CMemFile file;
  file.SetFilePath(path);
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&obj);
  }
  return file.Detach();
}

inline std::unique_ptr<CObject> LoadObject(const std::vector<BYTE>& bytes, const char* path,
                                           const CRuntimeClass* cls) {
  CMemFile file(bytes);
  file.SetFilePath(path);
  CArchive ar(&file, CArchive::load);
  return std::unique_ptr<CObject>(ar.ReadObject(cls));
}

}  // namespace testsupport
