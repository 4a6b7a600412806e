// The faces of the marker workspace's tool-bar buttons, drawn from shapes on the
// 16 by 15 grid (platform/uires.h), one for each command.
#pragma once

#include <initializer_list>

#include "platform/uires.h"

namespace barfaces {

inline FaceShape Line(std::initializer_list<float> points, char pen = 'k', float width = 1.0f) {
  FaceShape s;
  s.kind = FaceShape::line;
  s.values = points;
  s.pen = pen;
  s.width = width;
  return s;
}

inline FaceShape Polygon(std::initializer_list<float> points, char fill, char pen = 'k') {
  FaceShape s;
  s.kind = FaceShape::polygon;
  s.values = points;
  s.fill = fill;
  s.pen = pen;
  return s;
}

inline FaceShape Box(float x, float y, float w, float h, char fill, char pen = 'k') {
  FaceShape s;
  s.kind = FaceShape::rect;
  s.values = {x, y, w, h};
  s.fill = fill;
  s.pen = pen;
  return s;
}

inline FaceShape Oval(float cx, float cy, float rx, float ry, char fill, char pen = 'k', float width = 1.0f) {
  FaceShape s;
  s.kind = FaceShape::ellipse;
  s.values = {cx, cy, rx, ry};
  s.fill = fill;
  s.pen = pen;
  s.width = width;
  return s;
}

// Counter-clockwise from start, degrees.
inline FaceShape Arc(float cx, float cy, float r, float start, float sweep, char pen, float width = 1.5f) {
  FaceShape s;
  s.kind = FaceShape::arc;
  s.values = {cx, cy, r, start, sweep};
  s.pen = pen;
  s.width = width;
  return s;
}

inline FaceShape Label(float x, float y, const char* text, char ink = 'k') {
  FaceShape s;
  s.kind = FaceShape::label;
  s.values = {x, y};
  s.pen = ink;
  s.text = text;
  return s;
}

// The face of a command; a plain frame for a command without one of its own.
ButtonFace FaceOf(UINT command);

}  // namespace barfaces
