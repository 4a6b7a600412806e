// Notches: marks cut or drawn into the edge of a piece at a distance along their owner
// element, so that pieces can be matched when sewing. Position and direction are
// recomputed from the owner whenever they are needed, so a notch follows every edit.
#pragma once

#include "entities/dynentity.h"
#include "geometry/point2d.h"

class CPtrArray;
class tfm2d;

class ENotch : public CDynamicEntity {
  DECLARE_SERIAL(ENotch)
 public:
  // Shape (bits 0 to 3) and grading rule (bits 4 and 5) of the style word.
  enum : unsigned {
    SHAPE_MASK = 0x0F, VEE = 1, SLIT = 2, TEE = 3, CASTLE = 4,
    RULE_MASK = 0x30, RULE_DISTANCE = 0x10, RULE_PROPORTIONAL = 0x20, RULE_MOVE_BY = 0x30,
  };

  // style 0 keeps the profile's default style.
  explicit ENotch(double distance = 0.0, entity* owner = nullptr, unsigned style = 0);
  // A scratch copy of the data for the notch dialogs: no seam flag, kind code 0.
  ENotch(const ENotch& other);
  ENotch& operator=(const ENotch&) = delete;

  void Serialize(CArchive& ar) override;
  void Show(ColorDC& dc) override;
  void Update(entity* newOwner) override;
  void Divide(entity* secondPiece) override;
  void ConvertToLines(CPtrArray* lines, tfm2d& t) override;
  void Join(entity* target, bool atEnd) override;
  void Shift(double fromStart, double fromEnd) override;
  void XForm(tfm2d& t, double& scale, unsigned mode) override;
  void PostGradeXForm(tfm2d& t, double& scale, int sizeStep) override;
  void Reverse() override;
  void Flip() override;
  void GetSnapPts(CPoly* pts) override;
  CDynamicEntity* Clone(entity* owner) const override;
  void OwnerPlotTypeChanged(unsigned oldType, int newType) override;

  void ReadDefaults();

  // Output lines (CPointLine, owned by the caller) in the transform's output units.
  void SNotchLines(CPtrArray* lines, tfm2d& t);
  void VNotchLines(CPtrArray* lines, tfm2d& t);
  void CNotchLines(CPtrArray* lines, tfm2d& t);

  double GetDistance() const { return m_dDistance; }
  void SetDistance(double d) { m_dDistance = d; }
  const point2d& GetPosition() const { return m_Position; }
  const point2d& GetDirection() const { return m_Direction; }
  unsigned GetStyle() const { return m_nStyle; }
  void SetStyle(unsigned style) { m_nStyle = style; }
  unsigned GetShape() const { return m_nStyle & SHAPE_MASK; }
  unsigned GetGradeRule() const { return m_nStyle & RULE_MASK; }
  int GetPlotType() const { return m_nPlotType; }
  void SetPlotType(int type) { m_nPlotType = type; }
  bool IsInternal() const { return m_bInternal; }
  void SetInternal(bool on) { m_bInternal = on; }
  bool IsFromEnd() const { return m_bFromEnd; }
  void SetFromEnd(bool on) { m_bFromEnd = on; }
  double GetDepth() const { return m_dDepth; }
  void SetDepth(double d) { m_dDepth = d; }
  double GetWidth() const { return m_dWidth; }
  void SetWidth(double w) { m_dWidth = w; }
  double GetPerSizeInc() const { return m_dPerSizeInc; }
  void SetPerSizeInc(double inc) { m_dPerSizeInc = inc; }

 private:
  double m_dDistance = 0.0;
  point2d m_Position;
  point2d m_Direction;
  unsigned m_nStyle = 0;
  int m_nPlotType = 0;
  bool m_bInternal = true;
  bool m_bFromEnd = false;
  double m_dDepth = 0.25;
  double m_dWidth = 0.25;
  double m_dPerSizeInc = 0.25;
};

// Turns an element round so that each of its notches keeps its place and its side.
void ReverseKeepingNotches(entity* e);

// The system's notch clipboard: copied notches, the paste offset and the length of the
// element (or chain) they came from. Clear deletes the list; the program calls it at
// exit.
struct NotchClipboard {
  CDynamicEntityList* m_pList = nullptr;
  double m_dOffset = 0.0;
  double m_dLength = 0.0;

  void Clear() {
    delete m_pList;
    m_pList = nullptr;
  }
};

extern NotchClipboard NotchClip;
