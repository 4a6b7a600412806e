/*
 * Binds Guides to the shared array and forwards EndTask unchanged.
 */
#include "model/edittaskmanager.h"

#include "model/guide.h"

CGuideArray& EditTaskManager::Guides = EditorGuides();

bool EditTaskManager::EndTask() { return CTaskManager::EndTask(); }
