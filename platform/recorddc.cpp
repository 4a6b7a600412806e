/*
 * Records drawing calls: Render and Noted both pass through Keep, which appends a copy of the call
 * to records_, and the query methods scan that list.
 */
#include "platform/recorddc.h"

#include <cstdlib>

void CRecordDC::Keep(const DCCall& call) {
  DCRecord r;
  r.op = call.op;
  // Points and text are copied, since the call holds only pointers to them; object and source stay
  // bare pointers, usable only while those objects live.
  r.points.assign(call.points, call.points + (call.points ? call.count : 0));
  r.rect = call.rect;
  if (call.text) r.text.assign(call.text, static_cast<size_t>(call.length));
  r.value = call.value;
  r.object = call.object;
  r.source = call.source;
  r.state = GetState();
  records_.push_back(std::move(r));
}

BOOL CRecordDC::Render(const DCCall& call) {
  Keep(call);
  return TRUE;
}

void CRecordDC::Noted(const DCCall& call) { Keep(call); }

CSize CRecordDC::TextExtent(const LOGFONT& font, int length) {
  const LONG h = font.lfHeight == 0 ? 16 : std::labs(font.lfHeight);
  // Multiplies before halving: 3 characters at height 15 give 45 / 2 = 22, not 21.
  return CSize(length * h / 2, h);
}

CSize CRecordDC::MeasureText(const char*, int length) const {
  return TextExtent(GetState().font, length);
}

std::unique_ptr<CDC> CRecordDC::CreateCompatibleDC(int width, int height) const {
  return std::make_unique<CRecordDC>(CRect(0, 0, width, height));
}

int CRecordDC::Count(DCOp op) const {
  int n = 0;
  for (const DCRecord& r : records_) n += r.op == op;
  return n;
}

// The pointers lead into records_, so the next recorded call or Clear can invalidate them.
std::vector<const DCRecord*> CRecordDC::Find(DCOp op) const {
  std::vector<const DCRecord*> out;
  for (const DCRecord& r : records_)
    if (r.op == op) out.push_back(&r);
  return out;
}

const DCRecord* CRecordDC::Last(DCOp op) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->op == op) return &*it;
  return nullptr;
}

int CRecordDC::OutputCount() const {
  int n = 0;
  // Relies on the order of DCOp: an op counts when it lies after MoveTo and no later than TextOut.
  for (const DCRecord& r : records_) n += r.op > DCOp::MoveTo && r.op <= DCOp::TextOut;
  return n;
}
