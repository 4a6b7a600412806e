#include "app/views/sharedhistory.h"

namespace {

// The manager keeps the link to itself; its members are named through a class of
// ours derived from it, which is how the language lets them be reached.
struct LinkOf : CTaskManager {
  static CTaskManager* Partner(const CTaskManager& m) { return m.*(&LinkOf::m_pPartner); }
  static bool Holder(const CTaskManager& m) { return m.*(&LinkOf::m_bHolder); }
};

}  // namespace

namespace sharedhistory {

CTaskManager* PartnerOf(const CTaskManager& tm) { return LinkOf::Partner(tm); }

bool Holds(const CTaskManager& tm) { return !PartnerOf(tm) || LinkOf::Holder(tm); }

CTaskManager& Holder(CTaskManager& tm) { return Holds(tm) ? tm : *PartnerOf(tm); }

}  // namespace sharedhistory

SharedHistory::SharedHistory(CTaskManager& tm)
    : giveBack_(sharedhistory::Holds(tm) ? nullptr : sharedhistory::PartnerOf(tm)) {
  tm.Synchronize();
}

SharedHistory::~SharedHistory() {
  if (giveBack_) giveBack_->Synchronize();
}
