// Attached elements: objects that belong to one pattern element (notches, button rows,
// grading points) and follow it through every edit, with the list that owns them and
// the registry of kinds an archive may create by name.
#pragma once

#include <cstdint>

#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class CPoly;
class CPtrArray;
class ColorDC;
class entity;
class point2d;
class tfm2d;

// Base of every attached kind. Its virtuals do nothing; each kind overrides the
// reactions it needs.
class CDynamicEntity : public CObject {
  DECLARE_SERIAL(CDynamicEntity)
 public:
  CDynamicEntity();
  ~CDynamicEntity() override;
  void Serialize(CArchive& ar) override;

  virtual void Show(ColorDC& dc);
  // Sets the owner when newOwner is not null.
  virtual void Update(entity* newOwner);
  // The owner was cut in two; it is now the first piece.
  virtual void Divide(entity* secondPiece);
  virtual void ConvertToLines(CPtrArray* lines, tfm2d& t);
  virtual void Join(entity* target, bool atEnd);
  // fromStart applies to kinds measured from the owner's start, fromEnd to those
  // measured from its end.
  virtual void Shift(double fromStart, double fromEnd);
  virtual void XForm(tfm2d& t, double& scale, unsigned mode);
  virtual void PostGradeXForm(tfm2d& t, double& scale, int sizeStep);
  virtual void Reverse();
  virtual void Flip();
  virtual void GetSnapPts(CPoly* pts);
  // A default-constructed object of the same runtime class with that owner; kinds
  // copy their data in their own override.
  virtual CDynamicEntity* Clone(entity* owner) const;
  virtual void MinMaxPts(point2d& mn, point2d& mx) const;
  virtual void OwnerPlotTypeChanged(unsigned oldType, int newType);

  entity* GetOwner() const { return m_pOwner; }
  bool MovesToSeam() const { return m_bSeam; }
  char GetVersionChar() const { return m_cVersion; }
  int GetKindCode() const { return m_nKind; }

 protected:
  CDynamicEntity(const CDynamicEntity&) = default;
  CDynamicEntity& operator=(const CDynamicEntity&) = default;

  entity* m_pOwner = nullptr;  // not owned
  bool m_bSeam = false;        // moves onto the owner's seam outline
  char m_cVersion = 0;         // record version written after the class name
  int m_nKind = 0;             // 1 notch, 2 button row, 3 grading point
};

// Minimal kind carrying one 8-byte value, archived as it is.
class CDynTest : public CDynamicEntity {
  DECLARE_SERIAL(CDynTest)
 public:
  CDynTest() = default;
  void Serialize(CArchive& ar) override;

  std::uint64_t GetValue() const { return m_Value; }
  void SetValue(std::uint64_t v) { m_Value = v; }

 private:
  std::uint64_t m_Value = 0;
};

// Registered attached-element classes (not owned).
class CClassList : public CPtrList {
 public:
  CClassList() : CPtrList(10) {}

  // First class whose name equals name exactly, in registration order, or null.
  const CRuntimeClass* Find(const CString& name) const;
  // Takes every registration of cls out (a plug-in does this before it is unloaded);
  // returns how many were removed.
  int Remove(const CRuntimeClass* cls);
};

// The attached elements of one element, in order. The list owns its elements.
class CDynamicEntityList : public CObList {
  DECLARE_SERIAL(CDynamicEntityList)
 public:
  CDynamicEntityList();
  // Clones of the source's elements, without an owner until SetOwner.
  CDynamicEntityList(const CDynamicEntityList& src);
  CDynamicEntityList& operator=(const CDynamicEntityList&) = delete;
  ~CDynamicEntityList() override;

  virtual void Show(ColorDC& dc);
  virtual void Update(entity* newOwner);

  void Serialize(CArchive& ar) override;

  // Only sets the owner of each element (no kind-specific work).
  void SetOwner(entity* owner);
  // Replaces the elements by clones of src's for owner (self: nothing).
  void CloneFrom(const CDynamicEntityList& src, entity* owner);
  void ConvertToLines(CPtrArray* lines, tfm2d& t);
  void Divide(entity* secondPiece);
  // Called on the list of an element absorbed into target, before target changes.
  void Join(entity* target, bool atEnd, double absorbedLength);
  void Reverse();
  void Flip();
  void XForm(tfm2d& t, double& scale, unsigned mode);
  void PostGradeXForm(tfm2d& t, double& scale, int sizeStep);
  void MinMaxPts(point2d& mn, point2d& mx, bool selectedOnly = false) const;
  void OwnerPlotTypeChanged(unsigned oldType, int newType);
  void GetSnapPts(CPoly* pts);

  POSITION GetHeadPositionOfKind(const CRuntimeClass* cls) const;
  CDynamicEntity* GetNextOfKind(POSITION& pos, const CRuntimeClass* cls) const;
  int CountKind(const CRuntimeClass* cls) const;

  // Hands the elements that follow the seam over to seamElement's list.
  void MoveToSeam(entity* seamElement);
  void DestroyAll();

  CDynamicEntity* GetNextElement(POSITION& pos) const {
    return static_cast<CDynamicEntity*>(GetNext(pos));
  }
  CDynamicEntity* GetElementAt(POSITION pos) const {
    return static_cast<CDynamicEntity*>(GetAt(pos));
  }

  static CClassList RegClassList;
  // Version character of the attached record being read: 0 when its class name
  // carried none, 255 in the object form. Also held in CArchive::m_cRecordVersion.
  static char VersionReading;
};
