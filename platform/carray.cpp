/*
 * Gives the array classes their runtime class records and archives three of them as a count
 * followed by the elements. On loading, the count is checked against the bytes left before the
 * array is sized, so a damaged count is refused before it can claim memory.
 */
#include "platform/carray.h"

#include "platform/archive.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

namespace {

template <class A, class T>
void SerializeValues(A& a, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint64_t>(a.GetSize()));
    for (int i = 0; i < a.GetSize(); ++i) ar << a[i];
  } else {
    std::uint32_t n = ar.ReadCount();
    // The stored size of an element sets the limit: 1000 WORDs need 2000 bytes left.
    ar.CheckCount(n, sizeof(T));
    a.SetSize(static_cast<int>(n));
    for (int i = 0; i < a.GetSize(); ++i) ar >> a[i];
  }
}

}  // namespace

void CDWordArray::Serialize(CArchive& ar) { SerializeValues<CDWordArray, DWORD>(*this, ar); }

void CWordArray::Serialize(CArchive& ar) { SerializeValues<CWordArray, WORD>(*this, ar); }

// Has its own loop because a string has no fixed stored size to hand to SerializeValues.
void CStringArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint64_t>(GetSize()));
    for (int i = 0; i < GetSize(); ++i) ar << GetAt(i);
  } else {
    std::uint32_t n = ar.ReadCount();
    ar.CheckCount(n, 1);  // each string is at least its length byte
    SetSize(static_cast<int>(n));
    for (int i = 0; i < GetSize(); ++i) ar >> ElementAt(i);
  }
}
