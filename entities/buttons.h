// Button rows: a number of button holes placed evenly along their owner element,
// between a distance from its start and one from its end. The holes are ordinary
// elements (drill points, circles or short lines across the owner) that the row
// owns and re-places from its owner whenever it is shown, so they follow every edit.
#pragma once

#include "entities/dynentity.h"
#include "entities/entitylist.h"

class EButtons : public CDynamicEntity {
  DECLARE_SERIAL(EButtons)

 public:
  enum : unsigned { STYLE_POINT = 0, STYLE_CIRCLE = 1, STYLE_LINE = 2 };

  // For reading: every value but the reserved two comes from the archive.
  EButtons();
  EButtons(int count, entity* owner);
  // The settings only: no owner, no holes.
  EButtons(const EButtons& other);
  EButtons& operator=(const EButtons&) = delete;
  ~EButtons() override;

  void Serialize(CArchive& ar) override;
  void Show(ColorDC& dc) override;
  void Update(entity* newOwner) override;
  void ConvertToLines(CPtrArray* lines, tfm2d& t) override;
  void XForm(tfm2d& t, double& scale, unsigned mode) override;
  CDynamicEntity* Clone(entity* owner) const override;
  void MinMaxPts(point2d& mn, point2d& mx) const override;

  // owner null: the row's owner. rebuild: the holes are made anew, else re-placed.
  void PlaceButtons(entity* owner, int rebuild);
  // Move the holes to the end of list (the caller owns them then); the row keeps none.
  void GetButtons(CEntityList* list);
  void CvtToLinesPolys(CEntityList* list);
  void MoveButtonHolesFrom(EButtons* other);

  int GetNumButtons() const { return m_nCount; }
  void SetNumButtons(int n) { m_nCount = n; }
  unsigned GetButtonStyle() const { return m_nStyle; }
  void SetButtonStyle(unsigned style) { m_nStyle = style; }
  // Setting it leaves existing holes as they are.
  unsigned GetPlotType() const { return m_nPlotType; }
  void SetPlotType(unsigned type) { m_nPlotType = type; }
  double GetBtnRadius() const { return m_dRadius; }
  void SetBtnRadius(double r) { m_dRadius = r; }
  double GetBtnLength() const { return m_dLength; }
  void SetBtnLength(double l) { m_dLength = l; }
  double GetDistanceFromStart() const { return m_dStart; }
  void SetStartDistance(double d) { m_dStart = d; }
  double GetDistanceFromEnd() const { return m_dEnd; }
  void SetEndDistance(double d) { m_dEnd = d; }
  void SetStartEndDistance(double start, double end) {
    m_dStart = start;
    m_dEnd = end;
  }

  const CEntityList& GetHoles() const { return m_Holes; }
  int GetReserved1() const { return m_nReserved1; }
  int GetReserved2() const { return m_nReserved2; }

  // More holes than this in one record mean a damaged file: no garment has a row of
  // more, and each hole is an element built from a few bytes of the file, so many
  // small records of a larger count could make millions of them.
  static constexpr int MAX_BUTTONS = 1000;

 private:
  // A new hole of the row's style and plot type, unplaced; null for an unknown style.
  entity* MakeHole() const;

  CEntityList m_Holes;  // owned
  int m_nCount = 0;
  double m_dStart = 0.0;
  double m_dEnd = 0.0;
  unsigned m_nStyle = STYLE_POINT;
  unsigned m_nPlotType = 1;
  double m_dRadius = 0.5;
  double m_dLength = 0.5;
  int m_nReserved1 = 0;
  int m_nReserved2 = 0;
};
