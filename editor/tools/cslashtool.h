// The shaping tools: slash and spread, pleats and dart transfer. A right click starts
// the task on the selection; the next ones continue it until it is done.
#pragma once

#include "editor/tools/cetool.h"

class CSlashTool : public CETool {
  DECLARE_DYNAMIC(CSlashTool)
 public:
  enum Kind { SLASH = 0, PLEAT = 1, DART_TRANSFER = 2 };
  explicit CSlashTool(int kind = SLASH) : m_nKind(kind) {}
  using CETool::OnRButtonDown;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  int Kind() const { return m_nKind; }

 private:
  int m_nKind;
};

// The notch tool keeps the base tool's buttons.
class CNotchTool : public CETool {
  DECLARE_DYNAMIC(CNotchTool)
 public:
  CNotchTool() = default;
};
