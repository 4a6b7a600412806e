// An element list handed over with its elements: when it goes, they go with it.
#pragma once

#include <memory>

#include "entities/entitylist.h"

struct OwnedListDeleter {
  void operator()(CEntityList* l) const {
    if (!l) return;
    l->DestroyAll();
    delete l;
  }
};
using OwnedList = std::unique_ptr<CEntityList, OwnedListDeleter>;
