// Seam allowances: the cutting outline that runs at the seam width to the right of an
// element's direction of travel, and the corner styles that join the outlines of two
// neighbouring elements. Each seam-capable element kind has its own outline kind;
// the element owns it and rebuilds it lazily (the invalid bit).
#pragma once

#include "geometry/line.h"
#include "geometry/point2d.h"

class arc;
class ELine;
class entity;

// No runtime class: an outline is reached only through its owner element.
class seam {
 public:
  // The flag word. GetFlags (what the owner stores) is the low four bits.
  enum : unsigned short {
    SEAM_INVALID = 1,   // rebuild (ReCreate) before use
    SEAM_CLOSED = 2,    // closed outline: no neighbours at either end
    SEAM_CONNECTS = 4,  // the next element at the end carries a seam
    SEAM_MET = 8,       // the previous element at the start carries a seam
    SEAM_CURVE = 16,
  };

  // Corner styles, one byte at each end of an element.
  enum CornerStyle {
    CORNER_MITRE = 0,     // mitre, cut back to the truncation distance
    CORNER_TO_LINE = 1,   // run to the neighbour element's own line
    CORNER_SQUARE = 2,    // square step across from the neighbour's crossing
    CORNER_TURNBACK = 3,  // the neighbour's outline mirrored in this element's line
    CORNER_OPEN = 4,      // no join; the end stays unconnected
    CORNER_STYLES = 5
  };

  seam(const double& width, unsigned short flags);
  seam(const seam& other);
  seam& operator=(const seam& other);

  virtual ~seam();
  virtual point2d EndPt() const = 0;
  virtual unsigned short MatchArc(arc& a) = 0;
  virtual unsigned short MatchLine(line& l) = 0;
  virtual int MeetSeam(seam* other) = 0;
  virtual void ReCreate() = 0;
  virtual void SetSeamEnd(entity* next) = 0;
  virtual void SetSeamStart(entity* previous) = 0;
  virtual point2d StartPt() const = 0;
  // Joins both ends to the neighbours' outlines; either neighbour may be null.
  virtual void Connect(entity* previous, entity* next);

  unsigned short GetFlags() const { return m_wFlags & 0x0F; }
  void SetFlags(unsigned short f);
  int GetConnects() const { return (m_wFlags & SEAM_CONNECTS) != 0; }
  void SetConnects(int on) { SetBit(SEAM_CONNECTS, on); }
  int GetMet() const { return (m_wFlags & SEAM_MET) != 0; }
  void SetMet(int on) { SetBit(SEAM_MET, on); }
  int IsCurve() const { return (m_wFlags & SEAM_CURVE) != 0; }
  void SetCurve(unsigned short on) { SetBit(SEAM_CURVE, on); }
  int IsSeamClosed() const { return (m_wFlags & SEAM_CLOSED) != 0; }
  void SetClose(unsigned short c);
  int IsValid() const { return (m_wFlags & SEAM_INVALID) == 0; }
  void Invalidate() { m_wFlags |= SEAM_INVALID; }
  void Validate();

  const double& GetWidth() const { return m_dWidth; }
  void SetWidth(const double& w);

  // The corner points of this outline (width GetWidth) on owner, at its start against
  // previous and at its end against next. A null neighbour gives the plain offset end.
  // Both normalise the corner's two style bytes and write them back into the elements.
  point2d FindStartConnectPoint(entity* owner, entity* previous);
  point2d FindEndConnectPoint(entity* owner, entity* next);

  // Whether a style fits the corner at element's start (after previous) or at its end
  // (before next). False when a neighbour is missing or a line has no direction.
  static bool IsValidSeamStartStyle(entity* element, entity* previous, int style);
  static bool IsValidSeamEndStyle(entity* element, entity* next, int style);
  // The corner's two bytes as one of the seven combinations (0 to 6) and back; s is the
  // later element's start style, e the earlier element's end style.
  static int SE2Combined(char s, char e);
  static void Combined2SE(int combined, unsigned char& s, unsigned char& e);

  // The corner angle in degrees between the earlier element's end line and the later
  // element's start line: the opening angle for a left turn, outside (0, 180) for a
  // right turn. False when either line has no direction.
  static bool CornerAngle(const line& earlierEnd, const line& laterStart, double& degrees);
  // Strictly inside the style's angle range; false for an unknown style.
  static bool StyleFitsAngle(int style, double degrees);
  // Lower and upper angle limit of each style, both excluded.
  static const double STYLE_LIMITS[CORNER_STYLES][2];

  // Whether a connection point lies within the angular span of an offset arc (start
  // side, or end side with atEnd), so that the arc itself can be moved to it instead of
  // getting a connector line.
  static bool WithinArcSpan(const arc& seamArc, const point2d& p, bool atEnd);

 protected:
  void SetBit(unsigned short bit, int on) {
    if (on) m_wFlags |= bit; else m_wFlags &= static_cast<unsigned short>(~bit);
  }

 private:
  point2d FindConnectPoint(entity* owner, entity* neighbour, bool atEnd);

  double m_dWidth = 0.0;
  unsigned short m_wFlags = 0;
};

// The outline of a line element: its own line, parallel to the owner.
class SeamLine : public seam, public line {
 public:
  // Builds the plain offset line at once.
  SeamLine(ELine* owner, const double& width, unsigned short flags);
  // Takes width, flags and line of source as they are, without rebuilding (a source of
  // another kind has no line to take: the outline is then built from the owner).
  SeamLine(ELine* owner, const seam& source);
  // A copy always names its own owner.
  SeamLine(const SeamLine&) = delete;
  SeamLine& operator=(const SeamLine&) = delete;
  ~SeamLine() override;

  point2d EndPt() const override { return end; }
  unsigned short MatchArc(arc& a) override;
  unsigned short MatchLine(line& l) override;
  int MeetSeam(seam* other) override;
  void ReCreate() override;
  void SetSeamEnd(entity* next) override;
  void SetSeamStart(entity* previous) override;
  point2d StartPt() const override { return start; }

  ELine* GetOwner() const { return m_pOwner; }

 private:
  ELine* m_pOwner;
};
