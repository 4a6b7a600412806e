/*
 * Routes commands, keys and property page requests to lists of command managers. The container
 * picks one list by the mode word; that list asks its managers in the order they were appended and
 * stops at the first that takes a command or key, while page requests visit the whole list. The
 * active view stores its context in the list through UpdateAll, and a manager reads it back
 * through the list pointer AddTail gave it. A manager must therefore be taken off its list before
 * it is deleted, since the lists hold bare pointers.
 */
#include "model/cmdmanager.h"

// Both base classes have empty message maps, take no key and add no page, so a derived manager
// overrides just what it handles.
IMPLEMENT_DYNCREATE(CECommandManager, CCmdTarget)
IMPLEMENT_DYNCREATE(CPCommandManager, CCmdTarget)

BEGIN_MESSAGE_MAP(CECommandManager, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPCommandManager, CCmdTarget)
END_MESSAGE_MAP()

bool CECommandManager::OnKeyDown(UINT, UINT, UINT) { return false; }
bool CECommandManager::OnKeyUp(UINT, UINT, UINT) { return false; }
void CECommandManager::AddPropertyPage(CDynamicPropertySheet*, CEntityList*, void*, CString&) {}

// Null means no opinion: UpdateAll then keeps the class an earlier manager named.
const CRuntimeClass* CPCommandManager::GetDefaultToolClass() { return nullptr; }
bool CPCommandManager::OnKeyDown(UINT, UINT, UINT) { return false; }
bool CPCommandManager::OnKeyUp(UINT, UINT, UINT) { return false; }
void CPCommandManager::AddPropertyPage(CDynamicPropertySheet*, PatternList*, void*, CString&) {}
void CPCommandManager::AddPropertyPage(CDynamicPropertySheet*, CEntityList*, void*, CString&) {}

namespace {

// Both lists walk their managers alike; Manager is the family's manager class.
template <class Manager, class Fn>
bool FirstThat(const CObList& managers, Fn fn) {
  // GetNext moves pos on before fn runs, so the walk already stands on the next node while a
  // manager does its work.
  for (POSITION pos = managers.GetHeadPosition(); pos;)
    if (fn(static_cast<Manager*>(managers.GetNext(pos)))) return true;
  return false;
}

template <class Manager, class Fn>
void ForEach(const CObList& managers, Fn fn) {
  for (POSITION pos = managers.GetHeadPosition(); pos;) fn(static_cast<Manager*>(managers.GetNext(pos)));
}

int RemoveFrom(CObList& managers, CObject* manager) {
  // A manager appended twice has two nodes, and one call takes off one of them.
  POSITION pos = managers.Find(manager);
  if (!pos) return 0;
  managers.RemoveAt(pos);
  return 1;
}

template <class Manager>
Manager* ManagerAt(const CObList& managers, int index) {
  // A negative index gives null without a search.
  POSITION pos = index >= 0 ? managers.FindIndex(index) : nullptr;
  return pos ? static_cast<Manager*>(managers.GetAt(pos)) : nullptr;
}

}  // namespace

// Project managers.

BOOL CPCommandManagerList::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The managers come before the list's own CCmdTarget handling, which sees only what all of them
  // left.
  if (FirstThat<CPCommandManager>(m_Managers, [&](CPCommandManager* m) {
        return m->OnCmdMsg(id, code, extra, handlerInfo) != 0;
      }))
    return TRUE;
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

bool CPCommandManagerList::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Keys have no fallback such as commands have: false means that no manager took the key.
  return FirstThat<CPCommandManager>(m_Managers,
                                     [&](CPCommandManager* m) { return m->OnKeyDown(key, repeat, flags); });
}

bool CPCommandManagerList::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  return FirstThat<CPCommandManager>(m_Managers,
                                     [&](CPCommandManager* m) { return m->OnKeyUp(key, repeat, flags); });
}

void CPCommandManagerList::AddTail(CPCommandManager* manager) {
  if (!manager) return;
  m_Managers.AddTail(manager);
  // Set on each append, so a manager put on a second list reads its context from that one.
  manager->m_pContext = this;
}

int CPCommandManagerList::Remove(CPCommandManager* manager) { return RemoveFrom(m_Managers, manager); }

void CPCommandManagerList::UpdateAll(CTaskManager* taskManager, ColorDC* dc, unsigned* state,
                                     CPoint* pressPoint, CPoint* curPoint, CProjectView* view) {
  // The context is stored before any manager is asked, because GetDefaultToolClass may read it
  // through m_pContext. Clearing with null arguments asks the managers too, so an override must
  // cope with a null view.
  m_pTaskManager = taskManager;
  m_pDC = dc;
  m_pState = state;
  m_pPressPoint = pressPoint;
  m_pCurPoint = curPoint;
  m_pView = view;
  // Without this reset the class chosen for the previous view would stay when no manager names one
  // now.
  m_pDefaultToolClass = nullptr;
  ForEach<CPCommandManager>(m_Managers, [&](CPCommandManager* m) {
    // Managers that answer A, null and B in this order leave B.
    if (const CRuntimeClass* cls = m->GetDefaultToolClass()) m_pDefaultToolClass = cls;
  });
}

void CPCommandManagerList::AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns,
                                           void* context, CString& sheetName) {
  ForEach<CPCommandManager>(m_Managers,
                            [&](CPCommandManager* m) { m->AddPropertyPage(sheet, patterns, context, sheetName); });
}

void CPCommandManagerList::AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection,
                                           void* context, CString& sheetName) {
  ForEach<CPCommandManager>(m_Managers,
                            [&](CPCommandManager* m) { m->AddPropertyPage(sheet, selection, context, sheetName); });
}

CPCommandManager* CPCommandManagerList::GetAt(int index) const {
  return ManagerAt<CPCommandManager>(m_Managers, index);
}

// Editor managers.

BOOL CECommandManagerList::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (FirstThat<CECommandManager>(m_Managers, [&](CECommandManager* m) {
        return m->OnCmdMsg(id, code, extra, handlerInfo) != 0;
      }))
    return TRUE;
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

bool CECommandManagerList::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  return FirstThat<CECommandManager>(m_Managers,
                                     [&](CECommandManager* m) { return m->OnKeyDown(key, repeat, flags); });
}

bool CECommandManagerList::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  return FirstThat<CECommandManager>(m_Managers,
                                     [&](CECommandManager* m) { return m->OnKeyUp(key, repeat, flags); });
}

void CECommandManagerList::AddTail(CECommandManager* manager) {
  if (!manager) return;
  m_Managers.AddTail(manager);
  manager->m_pContext = this;
}

int CECommandManagerList::Remove(CECommandManager* manager) { return RemoveFrom(m_Managers, manager); }

void CECommandManagerList::UpdateAll(CTaskManager* taskManager, ColorDC* dc, unsigned* state,
                                     EPattern* pattern, CEntityList* selection, CPoint* pressPoint,
                                     CPoint* curPoint, CPatternView* view) {
  // Editor managers name no default tool, so storing the context is all there is to do.
  m_pTaskManager = taskManager;
  m_pDC = dc;
  m_pState = state;
  m_pPattern = pattern;
  m_pSelection = selection;
  m_pPressPoint = pressPoint;
  m_pCurPoint = curPoint;
  m_pView = view;
}

void CECommandManagerList::AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection,
                                           void* context, CString& sheetName) {
  ForEach<CECommandManager>(m_Managers,
                            [&](CECommandManager* m) { m->AddPropertyPage(sheet, selection, context, sheetName); });
}

CECommandManager* CECommandManagerList::GetAt(int index) const {
  return ManagerAt<CECommandManager>(m_Managers, index);
}

// The container.

CCommandManagerContainer::CCommandManagerContainer() { m_PatManagers.m_pContainer = this; }

BOOL CCommandManagerContainer::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // Only bit 2 counts: the modes 1, 5 and 9 go to the project managers, and so does 0, before any
  // view has set a mode; 2 goes to the editor managers. What the chosen list leaves is not offered
  // to the other.
  if (EditorModeSet()) return m_EditManagers.OnCmdMsg(id, code, extra, handlerInfo);
  return m_PatManagers.OnCmdMsg(id, code, extra, handlerInfo);
}

bool CCommandManagerContainer::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  return EditorModeSet() ? m_EditManagers.OnKeyDown(key, repeat, flags)
                         : m_PatManagers.OnKeyDown(key, repeat, flags);
}

bool CCommandManagerContainer::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  return EditorModeSet() ? m_EditManagers.OnKeyUp(key, repeat, flags) : m_PatManagers.OnKeyUp(key, repeat, flags);
}

void CCommandManagerContainer::AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns,
                                               void* context, CString& sheetName) {
  m_PatManagers.AddPropertyPage(sheet, patterns, context, sheetName);
}

void CCommandManagerContainer::AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection,
                                               void* context, CString& sheetName) {
  // The mode is not looked at here: a selection's sheet may get pages from both families,
  // whichever view is active.
  m_PatManagers.AddPropertyPage(sheet, selection, context, sheetName);
  m_EditManagers.AddPropertyPage(sheet, selection, context, sheetName);
}
