// The revision history of a pattern piece: one record per revision (number, time,
// user, comment), kept in the order they were added, and the grid of points every
// pattern holds.
#pragma once

#include <cstdint>

#include "geometry/point2d.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;

class CRevisionInfo : public CObject {
  DECLARE_SERIAL(CRevisionInfo)

 public:
  // Revision 0, stamped with the current time, empty comment and user.
  CRevisionInfo();
  CRevisionInfo(const CRevisionInfo& other) = default;
  CRevisionInfo& operator=(const CRevisionInfo& other) = default;
  ~CRevisionInfo() override = default;

  CRevisionInfo* Clone() const;
  // Number (32 bits), time (32-bit seconds since 1970 UTC), comment, user.
  void Serialize(CArchive& ar) override;

  UINT GetVersion() const { return m_nVersion; }
  void SetVersion(UINT v) { m_nVersion = v; }
  // Seconds since 1970-01-01 00:00 UTC, as archived.
  std::uint32_t GetTime() const { return m_Time; }
  void SetTime(std::uint32_t t) { m_Time = t; }
  const CString& GetComment() const { return m_strComment; }
  void SetComment(const CString& s) { m_strComment = s; }
  const CString& GetUser() const { return m_strUser; }
  void SetUser(const CString& s) { m_strUser = s; }

 private:
  UINT m_nVersion = 0;
  std::uint32_t m_Time = 0;
  CString m_strComment;
  CString m_strUser;
};

// Owns its records: the destructor and DestroyAll delete them.
class CRevisionInfoList : public CObList {
  DECLARE_SERIAL(CRevisionInfoList)

 public:
  CRevisionInfoList();
  ~CRevisionInfoList() override;

  CRevisionInfo* GetNextRevision(POSITION& pos) const {
    return static_cast<CRevisionInfo*>(GetNext(pos));
  }

  void DestroyAll();
  // Deletes this list's records, then appends a clone of each of other's.
  void CopyFrom(const CRevisionInfoList& other);
  // The largest revision number held; 0 for none.
  UINT GetLastVersion() const;
  // The object-list record; loading appends and accepts only revision records.
  void Serialize(CArchive& ar) override;
};

// A grid of points held by every pattern; never archived.
struct gridpts {
  int count = 0;
  point2d pts[3];

  gridpts() = default;
  gridpts(const gridpts&) = default;
  gridpts& operator=(const gridpts& other);
};
