// Text measured and outlined from the font files themselves: the face a font
// description asks for is found through fontconfig (or a fallback face when it is not
// installed) and read with FreeType. Widths and outlines therefore do not depend on a
// screen, a display server or the toolkit, and are the same with or without one.
//
// Outlines come as the platform's path of a text drawn inside a path bracket would:
// device units with y downwards, each figure a move-to followed by line-tos and
// Bezier-tos (three points each), the last point of a figure flagged as closing it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point2d.h"
#include "platform/dc.h"
#include "platform/types.h"

// Point types of a path, as the platform numbers them.
enum : BYTE { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

struct PathPoint {
  point2d pt;
  BYTE type;
};

class FontOutline {
 public:
  // Height: negative the character (em) height, positive the cell height, 0 a cell
  // of 16; width 0 the natural width, else the average character width. Weight 700
  // or more and the italic byte are synthesised when the face found has no such style.
  explicit FontOutline(const LOGFONT& font);
  ~FontOutline();
  FontOutline(const FontOutline&) = delete;
  FontOutline& operator=(const FontOutline&) = delete;

  // False only when no font at all could be opened.
  bool IsOpen() const;
  // The font file in use and the face's index in it.
  const std::string& FilePath() const;
  int FaceIndex() const;
  // Device units per em, vertically and horizontally.
  double EmHeight() const;
  double EmWidth() const;
  // Units per em of the face's own design grid.
  int UnitsPerEm() const;

  // The path of the text drawn at device (0, 0) with the alignment (TA_ flags): the
  // characters set by their advances without kerning, turned by the escapement.
  // Characters below 32 have neither outline nor advance. charStarts, when given,
  // receives for each character the index of its first point in out (out's size
  // when it has none). out is appended to.
  void TextPath(const char* text, UINT align, std::vector<PathPoint>& out,
                std::vector<std::size_t>* charStarts = nullptr) const;
  // The advance of the text in whole device units, as the platform's text extents.
  long TextExtent(const char* text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
