// The abstract base of every pattern element: the data all kinds share (type code,
// plot and display attributes, selection, seam attributes and outline, attached
// elements), the fixed order of virtual operations every kind overrides, and the
// common header that opens each element's archive record.
#pragma once

#include <memory>

#include "entities/dynentity.h"
#include "geometry/point2d.h"
#include "platform/object.h"
#include "platform/types.h"

class angle;
class CArchive;
class CEntityList;
class CFont;
class ColorDC;
class CPoly;
class CRect;
class CStdioFile;
class CString;
class GRInfoEnd;
class line;
class seam;
class tfm2d;

class entity : public CObject {
 public:
  entity();
  entity(const entity& other);
  entity& operator=(const entity& other);
  ~entity() override;

  // Does nothing: every kind writes its own record, opened by ESerialize.
  void Serialize(CArchive& ar) override;

  // Virtual operations, in the order every kind follows.
  virtual bool BreakAtPoint(point2d const& p, entity*& out);
  virtual int CanClose() const;
  virtual int CanHaveSeam() const;
  virtual long ClickDist(tagPOINT point, tfm2d& tfm);
  virtual entity* Clone() const = 0;
  virtual void CreateSeam(double const& width, unsigned short flags);
  virtual entity* CreateSeamEntity() const;
  virtual void DestroySeam();
  virtual double DistanceTo(point2d const& p) const = 0;
  virtual int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const;
  virtual int ExtendTo(point2d const* p, int mode);
  virtual void GetButtonPlacement(int count, int index, point2d& pos, angle& dir,
                                  double first, double last) const;
  virtual point2d GetCenterPt();
  virtual void GetDistanceFromStart(point2d const& p, double& out) const;
  virtual void GetEndLine(line& out);
  virtual point2d GetEndPt() = 0;
  virtual int GetHitCode() const;
  virtual double GetLength() const;
  virtual point2d GetMidPt();
  virtual char GetNativeData(CString& out) const = 0;
  virtual void GetNotchPlacement(double const& dist, bool fromEnd, bool reversed,
                                 point2d& pos, point2d& normal) const;
  virtual void GetPerpPts(entity* other, CPoly* out);
  virtual void GetSeamInterconnects(CEntityList& list);
  virtual void GetTangentPts(entity* other, CPoly* out);
  virtual void GetPoly(CPoly& poly, bool flag) const = 0;
  virtual entity* GetSeamEntities(CEntityList& list) const;
  virtual int GetSize() const;
  virtual int GetSnapBound() const;
  virtual point2d GetSnapPt(int index);
  virtual unsigned GetSnapPtType(int index) const;
  virtual void GetStartLine(line& out);
  virtual point2d GetStartPt();
  virtual void HFlip(double const& y, unsigned mode) = 0;
  virtual int HitHandle(tagPOINT point, tfm2d const& tfm) = 0;
  virtual int InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const;
  virtual int Intersect(entity const* other, int mode, CPoly& out) const;
  virtual void MinMaxPts(point2d& min, point2d& max) const = 0;
  virtual void Move(point2d& delta, unsigned mode) = 0;
  virtual entity* Offset(double const& d) const;
  virtual point2d PointAtFrac(double const& f);
  virtual void Reverse();
  virtual void Rotate(angle& a, unsigned mode) = 0;
  virtual void SelToggle(ColorDC& dc, bool select);
  virtual void SetClosed(bool closed);
  virtual void SetEndPt(point2d const& p) = 0;
  virtual int SetHitCode(int code);
  virtual void SetPlotType(unsigned type, bool notify);
  virtual void SetStartPt(point2d const& p) = 0;
  virtual void ShowSeam(ColorDC& dc);
  virtual void Show(ColorDC& dc, bool showControl);
  virtual void FitShow(ColorDC& dc, bool showControl);
  virtual void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const = 0;
  virtual void ValidateConnectSeam(entity* previous, entity* next);
  // The element's DXF record: in the plain layout on layer 1, in the AAMA-292 block
  // layout (layered) on the layer dxfrec::BlockLayer gives it.
  virtual void WriteDXF(CStdioFile& file, tfm2d const& tfm, bool layered) const;
  // The record on the given layer, in the forms of the layout chosen.
  virtual void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const;
  virtual void XForm(tfm2d& tfm, unsigned mode) = 0;

  // Accessors.
  unsigned GetEntType() const { return m_nEntType; }
  int GetLayer() const { return m_nLayer; }
  void SetLayer(int layer) { m_nLayer = layer; }
  unsigned GetPlotType() const { return m_nPlotType; }
  double GetSeamWidth() const { return m_dSeamWidth; }
  void SetSeamWidth(double const& w) { m_dSeamWidth = w; }
  bool HasSeam() const { return m_bSeam; }
  void SetSeam(bool on) { m_bSeam = on; }
  bool IsRoundTrip() const { return m_bRoundTrip; }
  void SetRoundTrip(bool on) { m_bRoundTrip = on; }
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool on) { m_bSelected = on; }
  bool IsClosed() const { return m_bClosed; }
  bool IsCurve() const { return m_bCurve; }
  void SetCurved(bool on) { m_bCurve = on; }
  unsigned GetAlign() const { return m_nAlign; }
  void SetAlign(unsigned side) { m_nAlign = side; }
  bool ShowSeam() const { return m_bShowSeam; }
  void SetShowSeam(bool on) { m_bShowSeam = on; }

  // The seam outline (owned, may be null), the corner-style bytes and the seam flag
  // word the seam code and the dart read and normalise.
  seam* GetSeam() const { return m_pSeam; }
  unsigned short GetSeamFlags() const { return m_wSeamFlags; }
  void SetSeamFlags(unsigned short flags) { m_wSeamFlags = flags; }
  unsigned char GetSeamEndStyle() const { return m_cSeamEndStyle; }
  void SetSeamEndStyle(unsigned char style) { m_cSeamEndStyle = style; }
  unsigned char GetSeamStartStyle() const { return m_cSeamStartStyle; }
  void SetSeamStartStyle(unsigned char style) { m_cSeamStartStyle = style; }
  unsigned char GetApexMark() const { return m_cApexMark; }
  void SetApexMark(unsigned char mark) { m_cApexMark = mark; }
  CDynamicEntityList& GetDynEntList() { return m_DynEntList; }
  const CDynamicEntityList& GetDynEntList() const { return m_DynEntList; }

  // The common header; returns the version byte given (storing) or read (loading).
  unsigned char ESerialize(CArchive& ar, unsigned char version);

  // The 16-bit flag word: type code, curve, closed, seam, round trip, alignment,
  // plot type, selected. Element lists filter by it with a mask and a value.
  unsigned short GetPUTFlags() const;
  void SetPUTFlags(unsigned short flags);
  void SetFlagWord(entity const& other);

  int EndPointsMeet(entity* other, double tol);

  // Similarity stretches: one end moved to a target, the chord carried along.
  int Geosim(point2d const& target, int keepStart);
  int Geosim(point2d const& target, entity* first, entity* second, entity* third);
  void GetGeosimTFM(point2d const& a, point2d const& b, double percent, tfm2d& t) const;

  // Grading: the element's grading record and the element as graded to a size.
  // endOnly true prefers a plain grade point, false an adjustment point; either
  // falls back to the other kind.
  GRInfoEnd* GetGRInfo(bool endOnly) const;
  // Asks every attached grading record; out receives the first one hit.
  bool GRClickedOn(tagPOINT point, tfm2d const& tfm, GRInfoEnd*& out);
  int Geosim(int size, int baseSize);
  double GetGeosimLength(int size);
  void ShowGeosim(ColorDC& dc, int size) const;

  bool HitNotch(tagPOINT point, tfm2d const& tfm, POSITION& pos) const;

  int SetLength(double const& len);
  int SetLength(double const& len, entity* neighbour);
  int SetLength(double const& len, entity* first, entity* second);

  void VFlip(point2d const& p, unsigned mode);

  // The display font of element text, in device units, angles in tenths of a degree.
  static std::unique_ptr<CFont> CreateDspFont(int height, int width, int escapement,
                                              int orientation);

 protected:
  bool m_bClosed = false;
  bool m_bCurve = false;
  unsigned m_nEntType = 0;
  int m_nHitCode = -1;
  int m_nLayer = 0;
  unsigned m_nPlotType = 0;
  bool m_bRoundTrip = false;
  bool m_bSeam = false;
  bool m_bSelected = false;
  double m_dSeamWidth = 0.0;
  bool m_bShowSeam = true;
  seam* m_pSeam = nullptr;
  unsigned m_nAlign = 0;
  unsigned short m_wSeamFlags = 0;
  unsigned char m_cSeamEndStyle = 0;
  unsigned char m_cSeamStartStyle = 0;
  unsigned char m_cApexMark = 0;
  CDynamicEntityList m_DynEntList;
};
