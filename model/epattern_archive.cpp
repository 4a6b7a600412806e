// The pattern record: the current layout of the project file, and the old layout of
// the pattern file (".put") which every record of such an archive uses.
#include "entities/entity.h"
#include "model/epattern.h"
#include "platform/archive.h"

namespace {

constexpr unsigned kTypeSymmetry = 12;
constexpr unsigned kTypeMask = 0x000F;

// The old layout's two leading words as written.
constexpr WORD kPutReserved1 = 0;
constexpr WORD kPutReserved2 = 10001;

void WriteFlag(CArchive& ar, bool on) { ar << static_cast<WORD>(on ? 1 : 0); }

bool ReadFlag(CArchive& ar) {
  WORD w = 0;
  ar >> w;
  return w != 0;
}

void WriteAngle(CArchive& ar, const angle& a) { ar << a.rads << a.cosine << a.sine; }

void ReadAngle(CArchive& ar, angle& a) {
  // Taken as stored: cosine and sine are part of the record.
  ar >> a.rads >> a.cosine >> a.sine;
}

void WritePoint(CArchive& ar, const point2d& p) { ar << p.x << p.y; }

void ReadPoint(CArchive& ar, point2d& p) { ar >> p.x >> p.y; }

}  // namespace

void EPattern::Serialize(CArchive& ar) {
  if (ar.HasExtension("put")) {
    SerializePutFile(ar);
    return;
  }

  if (ar.IsStoring()) {
    ar << RECORD_VERSION;
    ar << m_strName;
    WriteFlag(ar, m_bSelected);
    WriteAngle(ar, m_Rotation);
    WritePoint(ar, m_Position);
    WriteFlag(ar, m_bInverted);
    WriteFlag(ar, m_bClosed);
    WriteFlag(ar, m_bSeamsClosed);
    WriteFlag(ar, m_bFlag3);
    WriteFlag(ar, m_bPerimOrder);
    WriteFlag(ar, m_bFlag5);
    WriteFlag(ar, m_bFlag6);
    WriteFlag(ar, m_bInitRotFromPat);
    ar << static_cast<int>(m_nRotConstraint);
    ar << m_fRotStep;
    ar << static_cast<int>(m_nReserved);
    ar << static_cast<int>(m_nCopiesRequired);
    ar << static_cast<int>(m_nQuotaMultiplier);
    WriteFlag(ar, m_bDoNotExceed != 0);
    ar << static_cast<int>(m_nPatFillStyle);
    ar << static_cast<int>(m_nCopyFillStyle);
    ar << static_cast<DWORD>(m_PatFillColor);
    ar << static_cast<DWORD>(m_CopyFillColor);
    ar << m_dArea;
    ar << m_dRadius;
    ar << static_cast<int>(m_nGroup);
    ar << m_strGradeName;
    m_Sizes.Serialize(ar);
    m_EntList.Serialize(ar);
  } else {
    BYTE version = 0;
    ar >> version;
    ar >> m_strName;
    m_bSelected = ReadFlag(ar);
    ReadAngle(ar, m_Rotation);
    ReadPoint(ar, m_Position);
    m_bInverted = ReadFlag(ar);
    m_bClosed = ReadFlag(ar);
    m_bSeamsClosed = ReadFlag(ar);
    m_bFlag3 = ReadFlag(ar);
    m_bPerimOrder = ReadFlag(ar);
    m_bFlag5 = ReadFlag(ar);
    m_bFlag6 = ReadFlag(ar);
    m_bInitRotFromPat = ReadFlag(ar);
    ar >> m_nRotConstraint;
    ar >> m_fRotStep;
    ar >> m_nReserved;
    ar >> m_nCopiesRequired;
    ar >> m_nQuotaMultiplier;
    m_bDoNotExceed = ReadFlag(ar) ? 1 : 0;
    ar >> m_nPatFillStyle;
    ar >> m_nCopyFillStyle;
    DWORD colour = 0;
    ar >> colour;
    m_PatFillColor = colour;
    ar >> colour;
    m_CopyFillColor = colour;
    ar >> m_dArea;
    ar >> m_dRadius;
    ar >> m_nGroup;
    if (version == RECORD_VERSION) {
      ar >> m_strGradeName;
      m_Sizes.Serialize(ar);
    }
    // The record replaces the elements; nothing may point into the old ones.
    m_CurPos = nullptr;
    m_pLastAlign = nullptr;
    m_pSymLine = nullptr;
    m_EntList.DestroyAll();
    m_EntList.Serialize(ar);
  }

  CPtrArray symmetry;
  m_EntList.GetNodes(symmetry, kTypeSymmetry, kTypeMask);
  m_bHasSymmetry = symmetry.GetSize() > 0;

  m_Perim.Serialize(ar);
  MakePerim();
}

void EPattern::SerializePutFile(CArchive& ar) {
  if (ar.IsStoring())
    WritePutFile(ar);
  else
    ReadPutFile(ar);
}

void EPattern::WritePutFile(CArchive& ar) {
  ar << PUT_VERSION;
  ar << kPutReserved1 << kPutReserved2;
  ar << m_strName;
  m_EntList.Serialize(ar);
  m_Perim.Serialize(ar);
  WriteAngle(ar, m_Rotation);
  WritePoint(ar, m_Position);
  WriteFlag(ar, !m_bClosed);
  WriteFlag(ar, m_bInitRotFromPat);
  WriteFlag(ar, m_bFlag5);
  WriteFlag(ar, m_bInverted);
  // The record ends here, where its reader stops: the fill style and copies required
  // once written after it were never read back, and what follows the record in the
  // file (the revision history of a project) was read from their bytes.
}

void EPattern::ReadPutFile(CArchive& ar) {
  BYTE version = 0;
  WORD skipped = 0;
  ar >> version;
  ar >> skipped >> skipped;
  ar >> m_strName;
  m_CurPos = nullptr;
  m_pLastAlign = nullptr;
  m_pSymLine = nullptr;
  m_EntList.DestroyAll();
  m_EntList.Serialize(ar);
  m_Perim.Serialize(ar);
  ReadAngle(ar, m_Rotation);
  ReadPoint(ar, m_Position);

  if (version > 1) {
    m_bClosed = !ReadFlag(ar);
    m_bInitRotFromPat = ReadFlag(ar);
    ar >> skipped;
  }

  if (version < 3) {
    // Files of this age kept no order: the outermost element starts the loop.
    POSITION outer = nullptr;
    if (m_EntList.FindOuterEnt(outer) && outer) m_EntList.MoveToHead(outer);
    POSITION last = nullptr;
    if (!m_EntList.IsEmpty() && m_EntList.OrderPerimeter(last, m_bPerimOrder)) {
      m_bClosed = true;
    } else {
      m_EntList.ClearRndTrp(m_EntList.GetHeadPosition());
      m_bClosed = false;
    }
    MakePerim();
  } else {
    UpdateSeamClosures();
  }

  if (version >= 4) m_bInverted = ReadFlag(ar);

  SetRadius();
  GetArea();
  PerimDirectionCheck();
}
