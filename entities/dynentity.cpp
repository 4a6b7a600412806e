/*
 * Holds the objects attached to an entity in an owning list and passes each edit of the entity on
 * to them by walking the list and calling the matching virtual. Copies come from the runtime
 * class, and a clone belongs to nobody until a list takes it in. Saving to a document writes each
 * element as a named record with its end offset, and loading looks that name up in RegClassList. A
 * kind must therefore be registered before a document is read, or its records are skipped. Without
 * a document, the archive's own object reading and writing is used instead.
 */
#include "entities/dynentity.h"

#include <memory>

#include "entities/entity.h"
#include "entities/seam.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CDynamicEntity, CObject, 0)
IMPLEMENT_SERIAL(CDynTest, CDynamicEntity, 0)
IMPLEMENT_SERIAL(CDynamicEntityList, CObList, 0)

CClassList CDynamicEntityList::RegClassList;
char CDynamicEntityList::VersionReading = 0;

// ---- CDynamicEntity ----

CDynamicEntity::CDynamicEntity() = default;
CDynamicEntity::~CDynamicEntity() = default;

void CDynamicEntity::Serialize(CArchive&) {}
void CDynamicEntity::Show(ColorDC&) {}

void CDynamicEntity::Update(entity* newOwner) {
  // Null keeps the present owner, so neither this nor SetOwner can be used to clear it.
  if (newOwner) m_pOwner = newOwner;
}

void CDynamicEntity::Divide(entity*) {}
void CDynamicEntity::ConvertToLines(CPtrArray*, tfm2d&) {}
void CDynamicEntity::Join(entity*, bool) {}
void CDynamicEntity::Shift(double, double) {}
void CDynamicEntity::XForm(tfm2d&, double&, unsigned) {}
void CDynamicEntity::PostGradeXForm(tfm2d&, double&, int) {}
void CDynamicEntity::Reverse() {}
void CDynamicEntity::Flip() {}
void CDynamicEntity::GetSnapPts(CPoly*) {}

CDynamicEntity* CDynamicEntity::Clone(entity* owner) const {
  // GetRuntimeClass is virtual, so a derived object yields its own kind even through this base
  // version. The smart pointer frees the new object if it turns out not to be an attached kind;
  // the caller then gets null and must allow for it.
  std::unique_ptr<CObject> obj(GetRuntimeClass()->CreateObject());
  auto* copy = dynamic_cast<CDynamicEntity*>(obj.get());
  if (!copy) return nullptr;
  obj.release();
  copy->m_pOwner = owner;
  return copy;
}

void CDynamicEntity::MinMaxPts(point2d&, point2d&) const {}
void CDynamicEntity::OwnerPlotTypeChanged(unsigned, int) {}

// ---- CDynTest ----

void CDynTest::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar.Write(&m_Value, sizeof m_Value);
  else
    ar.Read(&m_Value, sizeof m_Value);
}

// ---- CClassList ----

const CRuntimeClass* CClassList::Find(const CString& name) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    auto* cls = static_cast<const CRuntimeClass*>(GetNext(pos));
    if (cls && name == cls->m_lpszClassName) return cls;
  }
  return nullptr;
}

int CClassList::Remove(const CRuntimeClass* cls) {
  int removed = 0;
  for (POSITION pos = GetHeadPosition(); pos;) {
    // The position is kept because GetNext moves pos on before the match is known, and the walk
    // can then continue after the node is gone.
    POSITION at = pos;
    if (GetNext(pos) == cls) {
      RemoveAt(at);
      ++removed;
    }
  }
  return removed;
}

// ---- CDynamicEntityList ----

CDynamicEntityList::CDynamicEntityList() : CObList(10) {}

CDynamicEntityList::CDynamicEntityList(const CDynamicEntityList& src) : CObList(10) {
  // A constructor that throws never has its own destructor run, so the clones made so far must be
  // deleted here. A Clone that returns null is left out, which can make the copy shorter than its
  // source.
  try {
    for (POSITION pos = src.GetHeadPosition(); pos;)
      if (CDynamicEntity* copy = src.GetNextElement(pos)->Clone(nullptr)) AddTail(copy);
  } catch (...) {
    DestroyAll();
    throw;
  }
}

CDynamicEntityList::~CDynamicEntityList() { DestroyAll(); }

void CDynamicEntityList::DestroyAll() {
  // Detach first, so an element's destructor never sees a half-destroyed list.
  while (!IsEmpty()) delete static_cast<CDynamicEntity*>(RemoveHead());
  RemoveAll();
}

void CDynamicEntityList::Show(ColorDC& dc) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->Show(dc);
}

void CDynamicEntityList::Update(entity* newOwner) {
  for (POSITION pos = GetHeadPosition(); pos;) {
    CDynamicEntity* e = GetNextElement(pos);
    // The qualified call sets the owner even for a kind whose override does not call the base. The
    // virtual call after it then runs with GetOwner already up to date.
    e->CDynamicEntity::Update(newOwner);
    e->Update(newOwner);
  }
}

void CDynamicEntityList::SetOwner(entity* owner) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->CDynamicEntity::Update(owner);
}

void CDynamicEntityList::CloneFrom(const CDynamicEntityList& src, entity* owner) {
  // Without this test, DestroyAll would empty the source before it is cloned.
  if (&src == this) return;
  DestroyAll();
  for (POSITION pos = src.GetHeadPosition(); pos;)
    if (CDynamicEntity* copy = src.GetNextElement(pos)->Clone(owner)) AddTail(copy);
}

void CDynamicEntityList::ConvertToLines(CPtrArray* lines, tfm2d& t) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->ConvertToLines(lines, t);
}

void CDynamicEntityList::Divide(entity* secondPiece) {
  // pos is already past the element when its override runs, so the override may take that element
  // out of this list.
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->Divide(secondPiece);
}

void CDynamicEntityList::Join(entity* target, bool atEnd, double absorbedLength) {
  if (!target) return;
  CDynamicEntityList& targetList = target->GetDynEntList();
  // The target's own elements are shifted before any copy arrives, so the copies are not shifted
  // too. With 3 units absorbed at the end each gets Shift(0, 3), at the start Shift(3, 0).
  for (POSITION pos = targetList.GetHeadPosition(); pos;) {
    CDynamicEntity* e = targetList.GetNextElement(pos);
    if (atEnd)
      e->Shift(0, absorbedLength);
    else
      e->Shift(absorbedLength, 0);
  }
  for (POSITION pos = GetHeadPosition(); pos;) {
    CDynamicEntity* e = GetNextElement(pos);
    // The copy keeps the old owner, so its Join can still look at the absorbed entity. The
    // originals stay in this list.
    CDynamicEntity* copy = e->Clone(e->GetOwner());
    if (!copy) continue;
    copy->Join(target, atEnd);
    // Kinds that do not follow a join leave their copy unattached.
    if (!targetList.Find(copy)) delete copy;
  }
}

void CDynamicEntityList::Reverse() {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->Reverse();
}

void CDynamicEntityList::Flip() {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->Flip();
}

void CDynamicEntityList::XForm(tfm2d& t, double& scale, unsigned mode) {
  // scale is one variable shared by the whole walk: a change made by one element is seen by the
  // next.
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->XForm(t, scale, mode);
}

void CDynamicEntityList::PostGradeXForm(tfm2d& t, double& scale, int sizeStep) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->PostGradeXForm(t, scale, sizeStep);
}

void CDynamicEntityList::MinMaxPts(point2d& mn, point2d& mx, bool) const {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->MinMaxPts(mn, mx);
}

void CDynamicEntityList::OwnerPlotTypeChanged(unsigned oldType, int newType) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->OwnerPlotTypeChanged(oldType, newType);
}

void CDynamicEntityList::GetSnapPts(CPoly* pts) {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextElement(pos)->GetSnapPts(pts);
}

POSITION CDynamicEntityList::GetHeadPositionOfKind(const CRuntimeClass* cls) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    POSITION at = pos;
    if (GetNextElement(pos)->IsKindOf(cls)) return at;
  }
  return nullptr;
}

CDynamicEntity* CDynamicEntityList::GetNextOfKind(POSITION& pos, const CRuntimeClass* cls) const {
  // Returns the element at pos without testing its kind, so pos must be non-null and come from
  // GetHeadPositionOfKind or an earlier call. For kinds A, B, A, starting at the first A returns
  // it and leaves pos on the third element; the next call returns that one and leaves pos null.
  CDynamicEntity* result = GetNextElement(pos);
  while (pos) {
    POSITION at = pos;
    if (GetNextElement(pos)->IsKindOf(cls)) {
      pos = at;
      break;
    }
  }
  return result;
}

int CDynamicEntityList::CountKind(const CRuntimeClass* cls) const {
  int n = 0;
  for (POSITION pos = GetHeadPosition(); pos;)
    if (GetNextElement(pos)->IsKindOf(cls)) ++n;
  return n;
}

void CDynamicEntityList::MoveToSeam(entity* seamElement) {
  if (IsEmpty() || !seamElement) return;
  // The head element's owner stands for the whole list, so the elements are expected to share one
  // owner.
  entity* owner = GetElementAt(GetHeadPosition())->GetOwner();
  if (!owner || !owner->HasSeam() || !owner->GetSeam()) return;
  seam* outline = owner->GetSeam();
  double endShift = seamElement->GetEndPt().DistanceTo(outline->FindEndConnectPoint(owner, nullptr));
  double startShift = seamElement->GetStartPt().DistanceTo(outline->FindStartConnectPoint(owner, nullptr));
  CDynamicEntityList& to = seamElement->GetDynEntList();
  for (POSITION pos = GetHeadPosition(); pos;) {
    POSITION at = pos;
    CDynamicEntity* e = GetNextElement(pos);
    if (!e->MovesToSeam()) continue;
    e->Shift(endShift, startShift);
    // The element leaves this list before it joins the other, so two lists never own it at once.
    // Update comes last, when it is already in its new list.
    RemoveAt(at);
    to.AddTail(e);
    e->Update(seamElement);
  }
}

// ---- archive ----

namespace {

// The end offset of an attached record, from the file: it must lie at or after the
// start of the record and inside the file, or the rest of the load would be garbage.
void CheckEndOffset(CArchive& ar, std::uint64_t recordStart, DWORD end) {
  // For a record checked at 100 in a file of 500 bytes, ends from 100 to 500 pass, while 99 and
  // 501 are refused.
  if (end < recordStart || end > ar.GetFile()->GetLength())
    ar.ThrowArchive(CArchiveException::badFormat, "an attached element's end offset is outside its file");
}

}  // namespace

void CDynamicEntityList::Serialize(CArchive& ar) {
  const bool document = ar.m_pDocument != nullptr;
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint64_t>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) {
      CDynamicEntity* e = GetNextElement(pos);
      if (!document) {
        ar.WriteObject(e);
        continue;
      }
      ar.Flush();
      // The end is unknown until the record is written, so a zero holds its place. A record
      // starting at 100 and ending at 160 gets 160 written over the zero at 100, then writing
      // resumes at 160.
      std::uint64_t placeholder = ar.GetPosition();
      ar << static_cast<DWORD>(0);
      CString name(e->GetRuntimeClass()->m_lpszClassName);
      name += ' ';
      name += e->GetVersionChar();
      ar << name;
      e->Serialize(ar);
      ar.Flush();
      std::uint64_t end = ar.GetPosition();
      // The offset is stored in 32 bits, and a larger one would be cut short by the cast.
      if (end > 0xFFFFFFFFu) ar.ThrowArchive(CArchiveException::tooLarge, "the file passes 4 GB");
      ar.Seek(placeholder);
      ar << static_cast<DWORD>(end);
      ar.Flush();
      ar.Seek(end);
    }
    return;
  }

  // A record nested in an attached kind must not change the version the record
  // around it sees in this archive.
  struct RestoreVersion {
    CArchive& ar;
    char saved;
    // Done in a destructor so that it also happens when a read throws. VersionReading is not
    // restored and keeps the last value set.
    ~RestoreVersion() { ar.m_cRecordVersion = saved; }
  } restore{ar, ar.m_cRecordVersion};
  auto setVersion = [&ar](char v) {
    ar.m_cRecordVersion = v;
    VersionReading = v;
  };

  std::uint32_t count = ar.ReadCount();
  ar.CheckCount(count, document ? 5 : 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!document) {
      // Where char is signed this is held as -1, so compare it with the same cast, not with plain
      // 255.
      setVersion(static_cast<char>(255));
      CDynamicEntity* e = ReadObjectOf<CDynamicEntity>(ar, RUNTIME_CLASS(CDynamicEntity));
      if (!e) continue;
      // Each element belongs to this list alone: a later reference to it is refused.
      ar.Unmap(e);
      // A second entry would make DestroyAll delete the same object twice.
      if (Find(e)) ar.ThrowArchive(CArchiveException::badIndex, "an attached element appears twice");
      AddTail(e);
      continue;
    }
    DWORD end = 0;
    ar >> end;
    CString text = ar.ReadString();
    CheckEndOffset(ar, ar.GetPosition(), end);
    char version = 0;
    CString className = text;
    int blank = text.Find(' ');
    // "CDynTest 3" has its blank at 8, giving version '3' and class "CDynTest". Text with no
    // blank, or one in front, is taken whole as the class name with version 0.
    if (blank > 0) {
      version = text[text.GetLength() - 1];
      className = text.Left(blank);
    }
    setVersion(version);
    const CRuntimeClass* cls = RegClassList.Find(className);
    // An unregistered kind is passed over using the stored end, so the records after it still
    // load.
    if (!cls) {
      ar.Flush();
      ar.Seek(end);
      continue;
    }
    std::unique_ptr<CObject> obj(cls->CreateObject());
    auto* e = dynamic_cast<CDynamicEntity*>(obj.get());
    if (!e) ar.ThrowArchive(CArchiveException::badClass, className);
    // No seek to end follows, so a kind must read exactly the bytes it wrote or the next record
    // starts in the wrong place.
    e->Serialize(ar);
    AddTail(e);
    // Released only once the list holds the element, so a throw from Serialize or AddTail still
    // frees it.
    obj.release();
  }
}
