/*
 * Keeps a pattern's revision records and moves them to and from an archive. A list owns its
 * records through plain pointers, so copying clones them. Saving goes through the base list, while
 * loading reads the records one by one to check each before taking it.
 */
#include "model/revision.h"

#include "platform/archive.h"
#include "platform/hooks.h"

IMPLEMENT_SERIAL(CRevisionInfo, CObject, 1)
IMPLEMENT_SERIAL(CRevisionInfoList, CObList, 1)

CRevisionInfo::CRevisionInfo()
    // The archive keeps 32-bit seconds; unsigned carries it past 2038.
    : m_Time(static_cast<std::uint32_t>(GetCurrentTimeSeconds())) {}

CRevisionInfo* CRevisionInfo::Clone() const { return new CRevisionInfo(*this); }

void CRevisionInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_nVersion) << static_cast<DWORD>(m_Time);
    ar << m_strComment << m_strUser;
    return;
  }
  DWORD version = 0, time = 0;
  CString comment, user;
  // Read into locals first, so an archive exception partway leaves the record unchanged.
  ar >> version >> time >> comment >> user;
  m_nVersion = version;
  m_Time = time;
  m_strComment = comment;
  m_strUser = user;
}

CRevisionInfoList::CRevisionInfoList() : CObList(10) {}

CRevisionInfoList::~CRevisionInfoList() { DestroyAll(); }

void CRevisionInfoList::DestroyAll() {
  // Records are deleted while the nodes still point to them; RemoveAll then drops the dangling
  // pointers, so a repeated call is harmless.
  for (POSITION pos = GetHeadPosition(); pos;) delete GetNextRevision(pos);
  RemoveAll();
}

void CRevisionInfoList::CopyFrom(const CRevisionInfoList& other) {
  // Without this test, self-copying would delete the records before they could be cloned.
  if (this == &other) return;
  DestroyAll();
  for (POSITION pos = other.GetHeadPosition(); pos;)
    if (const CRevisionInfo* r = other.GetNextRevision(pos)) AddTail(r->Clone());
}

UINT CRevisionInfoList::GetLastVersion() const {
  UINT last = 0;
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CRevisionInfo* r = GetNextRevision(pos);
    // Order doesn't matter: 3, 7, 5 gives 7.
    if (r && r->GetVersion() > last) last = r->GetVersion();
  }
  return last;
}

void CRevisionInfoList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CObList::Serialize(ar);
    return;
  }
  const std::uint32_t count = ar.ReadCount();
  ar.CheckCount(count, 2);  // each record is at least its tag
  for (std::uint32_t i = 0; i < count; ++i) {
    // Null records are skipped, so the list may end up shorter than count.
    CRevisionInfo* r = ReadObjectOf<CRevisionInfo>(ar, RUNTIME_CLASS(CRevisionInfo));
    // Each record has one owner: a back-reference would list it twice.
    if (!r || Find(r)) continue;
    ar.Unmap(r);
    AddTail(r);
  }
}

gridpts& gridpts::operator=(const gridpts& other) {
  count = other.count;
  // All three points are copied, whatever count says.
  for (int i = 0; i < 3; ++i) pts[i] = other.pts[i];
  return *this;
}
