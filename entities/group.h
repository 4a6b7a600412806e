// A plain owning container: the objects of one group number, deleted with the group.
#pragma once

#include "platform/coblist.h"
#include "platform/object.h"

class CGroup : public CObject {
 public:
  CGroup() = default;
  CGroup(const CGroup&) = delete;
  CGroup& operator=(const CGroup&) = delete;
  ~CGroup() override;

  // Deletes every object (null entries are passed over) and empties the list.
  void DestroyAll();

  // The group's objects, owned.
  CObList m_List;
};
