// A context that draws nothing and keeps every call with the attributes in force, so
// tests can read back what a drawer did.
//
// Text measures deterministically: a text of n characters in a font of height h
// (|lfHeight|, 16 for 0) is n * h / 2 units wide (rounded down) and h units high.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"

struct DCRecord {
  DCOp op = DCOp::MoveTo;
  std::vector<CPoint> points;
  CRect rect;
  std::string text;
  DWORD value = 0;
  const CGdiObject* object = nullptr;
  CDC* source = nullptr;
  DCState state;  // after the call
};

class CRecordDC : public CDC {
 public:
  // The surface reaches far enough that only a clip hides anything.
  explicit CRecordDC(const CRect& bounds = CRect(-32768, -32768, 32768, 32768))
      : bounds_(bounds) {}

  const std::vector<DCRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }
  int Count(DCOp op) const;
  // The calls of one kind, in order.
  std::vector<const DCRecord*> Find(DCOp op) const;
  // The last call of a kind, null when there is none.
  const DCRecord* Last(DCOp op) const;
  // Calls that put something on the surface (MoveTo does not).
  int OutputCount() const;

  void SetPrinting(bool printing) { printing_ = printing; }
  BOOL IsPrinting() const override { return printing_ ? TRUE : FALSE; }
  void SetBounds(const CRect& bounds) { bounds_ = bounds; }

  std::unique_ptr<CDC> CreateCompatibleDC(int width, int height) const override;

  static CSize TextExtent(const LOGFONT& font, int length);

 protected:
  CRect GetDeviceBounds() const override { return bounds_; }
  BOOL Render(const DCCall& call) override;
  CSize MeasureText(const char* text, int length) const override;
  void Noted(const DCCall& call) override;

 private:
  void Keep(const DCCall& call);

  CRect bounds_;
  bool printing_ = false;
  std::vector<DCRecord> records_;
};
