// One pattern taken into the fit editor: where its working copy stands in the
// document's working list, where its source stands in the marker's pattern list (none
// for a pattern made in the fit editor), and the source's placement, which the edited
// pattern takes back on Done.
#pragma once

#include <vector>

#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "platform/types.h"

struct FitEditRecord {
  POSITION working = nullptr;
  POSITION source = nullptr;
  point2d offset;
  angle rotation;
};

using FitEditRecordArray = std::vector<FitEditRecord>;
