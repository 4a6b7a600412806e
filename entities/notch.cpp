/*
 * Places marks along an entity by a distance from one of its ends, and draws, stores and exports
 * them. Distance, from-end flag and owner are the lasting state; Update has the owner turn them
 * into a position and direction, which go stale when the owner or distance changes. ConvertToLines
 * reads those two as they stand, so Update must run first, while Show and GetSnapPts call it for
 * an owned notch. Divide and Join move a notch between owners' lists and re-measure its distance.
 */
#include "entities/notch.h"

#include <cmath>

#include "entities/entity.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointline.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/carray.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(ENotch, CDynamicEntity, 0)

NotchClipboard NotchClip;

namespace {

// The two 30° constants differ in their last digits; output and display keep each.
constexpr double kLinesAngle = 0.5235987755983201;
constexpr double kShowAngle = 0.5235987755983333;

// Out-of-range values take the nearest limit; an unreadable one (NaN) the lower.
double ClampSetting(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

double ProfileNumber(const CString& section, const char* key, const char* def) {
  return cformat::Atof(GetProfileString(section, key, def));
}

}  // namespace

// The distance arrives measured from the start and is kept from the nearer end: on a length of 10,
// 7 becomes 3 from the end, while 5 stays from the start. This replaces the profile's from-end
// setting, which survives only without an owner. Style 0 keeps the profile's style.
ENotch::ENotch(double distance, entity* owner, unsigned style) {
  m_cVersion = '1';
  ReadDefaults();
  if (style != 0) m_nStyle = style;
  m_dDistance = distance;
  m_pOwner = owner;
  m_bSeam = true;
  m_nKind = 1;
  if (owner) {
    double len = owner->GetLength();
    if (m_dDistance > len / 2) {
      m_bFromEnd = true;
      m_dDistance = len - m_dDistance;
    } else {
      m_bFromEnd = false;
    }
  }
}

// Copies the owner pointer but enters no list, so that owner does not hold the copy yet.
ENotch::ENotch(const ENotch& other) : CDynamicEntity() {
  // Written with the current layout, so labelled with its version.
  m_cVersion = '1';
  m_dDistance = other.m_dDistance;
  m_nStyle = other.m_nStyle;
  m_pOwner = other.m_pOwner;
  m_Position = other.m_Position;
  m_Direction = other.m_Direction;
  m_bFromEnd = other.m_bFromEnd;
  m_bInternal = other.m_bInternal;
  m_dPerSizeInc = other.m_dPerSizeInc;
  m_dDepth = other.m_dDepth;
  m_dWidth = other.m_dWidth;
  m_nPlotType = other.m_nPlotType;
}

void ENotch::ReadDefaults() {
  CString section = LoadStringRes(IDS_SECTION_USER);
  m_nStyle = static_cast<unsigned>(GetProfileInt(section, "Notch Style", 17));
  m_nPlotType = GetProfileInt(section, "Notch Plot Type", 1);
  m_dDepth = ClampSetting(ProfileNumber(section, "Notch Depth", "0.25"), 0.01, 2.0);
  m_dWidth = ClampSetting(ProfileNumber(section, "Notch Width", "0.25"), 0.01, 2.0);
  m_dPerSizeInc = ClampSetting(ProfileNumber(section, "Notch Per Size Inc", "0.25"), -10000.0, 10000.0);
  m_bFromEnd = GetProfileInt(section, "Notch From End", 0) != 0;
  m_bInternal = GetProfileInt(section, "Notch Internal", 1) != 0;
}

// Reading must follow the writing order. The style precedes the per-size increment because its
// RULE_MASK bits tell whether an increment follows. Version 0 records carry position and direction
// in place of the flags, sizes and plot type, which keep their present values.
void ENotch::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dDistance << static_cast<int>(m_bFromEnd) << static_cast<int>(m_bInternal) << m_dDepth
       << m_dWidth << m_nPlotType << m_nStyle;
    if (m_nStyle & RULE_MASK) ar << m_dPerSizeInc;
    return;
  }
  const char version = ar.m_cRecordVersion;  // 255 (object form) counts as current
  ar >> m_dDistance;
  if (version != 0) {
    int fromEnd = 0, internal = 0;
    ar >> fromEnd >> internal >> m_dDepth >> m_dWidth >> m_nPlotType;
    m_bFromEnd = fromEnd != 0;
    m_bInternal = internal != 0;
  } else {
    ar >> m_Position.x >> m_Position.y >> m_Direction.x >> m_Direction.y;
  }
  ar >> m_nStyle;
  if (m_nStyle & RULE_MASK) ar >> m_dPerSizeInc;
  if (GetProfileInt(LoadStringRes(IDS_SECTION_USER), "Notch Override to Def", 0) != 0) {
    // The flag belongs to the distance just read: 3 from the end of a length of 10 lies at 7, and
    // losing the flag would move it to 3.
    bool fromEnd = m_bFromEnd;
    ReadDefaults();
    m_bFromEnd = fromEnd;
  }
}

void ENotch::Update(entity* newOwner) {
  if (newOwner) m_pOwner = newOwner;
  if (m_pOwner) m_pOwner->GetNotchPlacement(m_dDistance, m_bFromEnd, m_bInternal, m_Position, m_Direction);
}

void ENotch::Shift(double fromStart, double fromEnd) { m_dDistance += m_bFromEnd ? fromEnd : fromStart; }

void ReverseKeepingNotches(entity* e) {
  e->Reverse();
  CDynamicEntityList& dyn = e->GetDynEntList();
  for (POSITION p = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); p;) {
    ENotch* n = static_cast<ENotch*>(dyn.GetNextOfKind(p, RUNTIME_CLASS(ENotch)));
    n->SetInternal(!n->IsInternal());
    n->SetFromEnd(!n->IsFromEnd());
  }
}

void ENotch::Reverse() { m_bFromEnd = !m_bFromEnd; }
void ENotch::Flip() { m_bFromEnd = !m_bFromEnd; }

void ENotch::XForm(tfm2d& t, double& scale, unsigned) {
  point2d p = m_Position;
  t.P2P(p, m_Position);
  m_dDistance *= scale;
}

// Works on a distance XForm has already scaled. Proportional notches keep that; the others are
// divided back. With distance 4, scale 1.5, increment 0.25 and step 2, a move-by notch goes from 6
// to 6.75 and ends at 4.5, so the increment counts unscaled.
void ENotch::PostGradeXForm(tfm2d&, double& scale, int sizeStep) {
  const unsigned rule = GetGradeRule();
  if (rule == RULE_PROPORTIONAL) return;
  if (rule == RULE_MOVE_BY) m_dDistance += sizeStep * m_dPerSizeInc * scale;
  // A zero scale (owner graded to nothing) would leave an infinite distance.
  if (std::fabs(m_dDistance) > 1e-306 && scale != 0) m_dDistance /= scale;
}

// Expects the owner to be cut down to the first piece already. For pieces of 6 and 4, 8 from the
// start becomes 2 on the second piece; 7 from the end stays on the first as 3. A notch exactly at
// the cut stays on the first piece.
void ENotch::Divide(entity* secondPiece) {
  if (!m_pOwner || !secondPiece || secondPiece == m_pOwner) return;
  double moved = 0;
  if (m_bFromEnd) {
    double len2 = secondPiece->GetLength();
    if (m_dDistance >= len2) {
      m_dDistance -= len2;
      return;
    }
    moved = m_dDistance;
  } else {
    double len1 = m_pOwner->GetLength();
    if (m_dDistance <= len1) return;
    moved = m_dDistance - len1;
  }
  // Only a notch its owner holds can change hands; any other stays as it is, so no
  // two lists ever own it.
  CDynamicEntityList& from = m_pOwner->GetDynEntList();
  POSITION at = from.Find(this);
  if (!at) return;
  secondPiece->GetDynEntList().AddTail(this);
  from.RemoveAt(at);
  m_dDistance = moved;
  m_pOwner = secondPiece;
}

// Needs the target's length from before the join. Joined at the end of a target of length 6, a
// notch 2 from the start becomes 8, while one measured from the end keeps its distance. Removal
// comes before adding, so a target that is already the owner lists it once.
void ENotch::Join(entity* target, bool atEnd) {
  if (!target) return;
  if (atEnd != m_bFromEnd) m_dDistance += target->GetLength();
  if (m_pOwner) {
    CDynamicEntityList& from = m_pOwner->GetDynEntList();
    if (POSITION at = from.Find(this)) from.RemoveAt(at);
  }
  target->GetDynEntList().AddTail(this);
  m_pOwner = target;
}

void ENotch::GetSnapPts(CPoly* pts) {
  if (!m_pOwner || !pts) return;
  Update(nullptr);
  pts->Add(m_Position);
}

CDynamicEntity* ENotch::Clone(entity* owner) const {
  auto* copy = dynamic_cast<ENotch*>(CDynamicEntity::Clone(owner));
  if (!copy) return nullptr;
  copy->m_dDistance = m_dDistance;
  copy->m_nStyle = m_nStyle;
  copy->m_Position = m_Position;
  copy->m_Direction = m_Direction;
  copy->m_bFromEnd = m_bFromEnd;
  copy->m_bInternal = m_bInternal;
  copy->m_dDepth = m_dDepth;
  copy->m_dWidth = m_dWidth;
  copy->m_dPerSizeInc = m_dPerSizeInc;
  copy->m_nPlotType = m_nPlotType;
  return copy;
}

// Types 1 and 3 count as cut, 0 and 2 as drawn. A change from drawn to cut takes along only
// notches of type 0; a change from cut to drawn resets any notch to 0.
void ENotch::OwnerPlotTypeChanged(unsigned oldType, int newType) {
  if (!m_pOwner) return;
  if (newType == -1) newType = static_cast<int>(m_pOwner->GetPlotType());
  if (newType < 0 || newType > 3) return;
  const bool oldCut = oldType == 1 || oldType == 3;
  const bool oldDrawn = oldType == 0 || oldType == 2;
  if (newType == 1 || newType == 3) {
    if (oldDrawn && m_nPlotType == 0) m_nPlotType = newType;
  } else if (oldCut) {
    m_nPlotType = 0;
  }
}

void ENotch::ConvertToLines(CPtrArray* lines, tfm2d& t) {
  switch (GetShape()) {
    case VEE:
    case CASTLE:
      VNotchLines(lines, t);
      break;
    case SLIT:
    case TEE:
      SNotchLines(lines, t);
      break;
    default:
      break;
  }
}

void ENotch::SNotchLines(CPtrArray* lines, tfm2d& t) {
  if (!lines) return;
  double d = 0;
  t.D2D(m_dDepth, d);
  lines->Add(new CPointLine(m_Position + m_Direction * d, m_Position));
}

void ENotch::VNotchLines(CPtrArray* lines, tfm2d& t) {
  if (!lines) return;
  double d = 0;
  t.D2D(m_dDepth, d);
  // The perpendicular and the 30° cosine make an equilateral vee whose side is the depth; the
  // width is not used. A depth of 0.25 puts the base ends 0.125 either side and the tip 0.2165
  // away.
  const point2d p(m_Direction.y, -m_Direction.x);
  const point2d tip = m_Position + m_Direction * (d * std::cos(kLinesAngle));
  lines->Add(new CPointLine(tip, m_Position + p * (d / 2)));
  lines->Add(new CPointLine(tip, m_Position - p * (d / 2)));
}

void ENotch::CNotchLines(CPtrArray* lines, tfm2d& t) { VNotchLines(lines, t); }

void ENotch::Show(ColorDC& dc) {
  double fromStart = m_dDistance;
  double ownerLength = 0;
  if (m_pOwner) {
    ownerLength = m_pOwner->GetLength();
    if (m_bFromEnd) fromStart = ownerLength - m_dDistance;
  }
  if (dc.GetFast()) return;
  if (!m_pOwner) {
    dc.SetColors(2, false, false, true);
  } else {
    // A notch beyond its owner's ends is not drawn: 12 from the end of a length of 10 gives -2.
    if (fromStart < 0 || fromStart > ownerLength) return;
    int index = m_nPlotType;
    if (index != 0 && index != 1 && index != 3)
      index = m_pOwner->HasSeam() ? 1 : static_cast<int>(m_pOwner->GetPlotType());
    dc.SetColors(index, false, false, m_pOwner->IsSelected());
    Update(nullptr);
  }

  const point2d& pos = m_Position;
  const point2d& dir = m_Direction;
  const point2d n(-dir.y, dir.x);
  const double w = m_dWidth, h = m_dDepth, s = m_bInternal ? 1.0 : -1.0;
  const double c = std::cos(kShowAngle);
  switch (GetShape()) {
    case SLIT:
      dc.LineWithMirror(pos + dir * h, pos);
      break;
    case TEE: {
      const point2d e = pos + dir * (h * s);
      dc.LineWithMirror(e - n * (w / 2), e + n * (w / 2));
      dc.LineWithMirror(pos + dir * h, pos);
      break;
    }
    case CASTLE: {
      // The far side is half as wide as the base: width 0.25 runs from 0.125 either side to
      // 0.0625.
      const point2d m = pos + dir * (s * c * h);
      dc.LineWithMirror(pos + n * (w / 2), m + n * (w / 4));
      dc.LineWithMirror(pos - n * (w / 2), m - n * (w / 4));
      dc.LineWithMirror(m - n * (w / 4), m + n * (w / 4));
      break;
    }
    default: {
      const point2d tip = pos + dir * (c * h);
      dc.LineWithMirror(pos + n * (w / 2), tip);
      dc.LineWithMirror(pos - n * (w / 2), tip);
      break;
    }
  }
}
