// Nest files (".nst"): the older binary project files, read only. CNestFile reads one
// into a new project: its patterns with their elements, its materials with their
// tables and placed copies, and the current material.
//
// All values are little-endian: a 22-byte header, then while patterns follow a
// 152-byte pattern record with its perimeter points and element list, then the group
// list and the material records, each with its own group list and copies.
//
// The copies a group list names are made, counted with their patterns' copies, and kept
// with their group.
//
// A file is read whole or not at all: a refused kind or version, a file that ends
// inside a record and a record that cannot be leave the project empty and say why in
// GetMessage (the marker document shows it under GetCaption).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
class CFile;
class CGroup;
class CProject;
class EPattern;
class Material;
class entity;

class CNestFile {
 public:
  // File kinds of older systems that are refused.
  static constexpr std::uint32_t kOldKindA = 0x423EF2B0;  // 47.737f
  static constexpr std::uint32_t kOldKindB = 0x439C170A;  // 312.18f
  // A marker has at most this many tables on a material.
  static constexpr int kMaxTables = 99;
  // What the group lists of a file may make, in copies.
  static constexpr long kMaxGroupCopies = 100000;
  // The groups of a list, by their id: each holds the copies made for its pattern
  // indexes, which lie on no table and belong to the reader.
  using Groups = std::map<WORD, std::unique_ptr<CGroup>>;

  CNestFile();
  ~CNestFile();
  CNestFile(const CNestFile&) = delete;
  CNestFile& operator=(const CNestFile&) = delete;

  // Reads the file at path and returns the project (never null), which the caller
  // then owns. Nothing of a file that failed is in it.
  CProject* ReadProject(const char* path);
  // The same from a stream that is already open; path names the file in messages.
  CProject* ReadProjectFrom(CFile& in, const char* path);

  // Why the last read failed; empty when it did not.
  bool Failed() const { return !message_.IsEmpty(); }
  const CString& GetMessage() const { return message_; }
  const CString& GetCaption() const { return caption_; }

  // The groups of the file read last: the project's list, and each material's (in the
  // order of the project's materials).
  const Groups& GetGroups() const { return groups_; }
  const std::vector<Groups>& GetMaterialGroups() const { return materialGroups_; }

  // The header of the file read last.
  std::uint32_t GetKind() const { return kind_; }
  float GetVersion() const { return version_; }
  int GetCurMaterialIndex() const { return curMaterial_; }

 private:
  void ReadHeader(CArchive& ar);
  // False when the file's kind or version is refused (the message is set).
  bool Accepted();
  void ReadPatterns(CArchive& ar);
  EPattern* ReadPattern(CArchive& ar, std::uint32_t& another);
  void ReadElements(CArchive& ar, EPattern& pattern);
  entity* ReadElement(CArchive& ar, unsigned type);
  void ReadGroups(CArchive& ar, Groups& into);
  void ReadMaterials(CArchive& ar);
  void ReadCopies(CArchive& ar, Material& material);
  void Fail(UINT id, const char* caption = nullptr);

  CString path_;
  std::unique_ptr<CProject> project_;
  CString message_;
  CString caption_;

  // After the project: a group's copies leave their patterns' lists before the
  // patterns go.
  Groups groups_;
  std::vector<Groups> materialGroups_;
  long groupCopies_ = 0;

  std::uint32_t kind_ = 0;
  WORD patternsFollow_ = 0;
  WORD curMaterial_ = 0;
  float version_ = 0.0f;
};
