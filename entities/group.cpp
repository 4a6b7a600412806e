/*
 * Deletes the listed objects first, then drops the dangling entries.
 */
#include "entities/group.h"

CGroup::~CGroup() { DestroyAll(); }

void CGroup::DestroyAll() {
  POSITION pos = m_List.GetHeadPosition();
  while (pos) delete m_List.GetNext(pos);
  m_List.RemoveAll();
}
