/*
 * Makes one pass over the pattern list and turns each selected pattern into a nest block, writing
 * the block's number back into the pattern so the two stay paired.
 */
#include "app/marker/nestpatterns.h"

#include <algorithm>

#include "model/epattern.h"
#include "model/patternlist.h"

NestMarkerInput NestMarkerFromPatterns(PatternList& patterns, double width, double gap,
                                       double edgeSpacing, double workingLength) {
  NestMarkerInput in;
  in.width = width;
  in.gap = gap;
  in.tsalv = in.bsalv = in.lsalv = edgeSpacing + 0.003;
  in.length = workingLength;
  int number = 0;
  for (POSITION pos = patterns.GetHeadPosition(); pos;) {
    EPattern* p = patterns.GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    p->SetNestNumber(static_cast<short>(number));
    NestBlock b;
    b.number = number++;
    b.outline = p->GetPerim();
    const int c = p->GetRotConstraint();
    b.rot = NestRotText(c);
    // Both sides get half the tilt, so 3 becomes 1.5 each; with constraint 0 the block keeps its
    // own defaults.
    if (c != 0 && p->GetTilt() != 0.0f) b.ltilt = b.rtilt = p->GetTilt() / 2.0;
    b.copies = std::max(0, p->GetCopiesDue());
    in.blocks.push_back(std::move(b));
  }
  return in;
}
