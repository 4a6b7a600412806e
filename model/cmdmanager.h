// Command managers: objects that each implement a family of commands, and the chain
// through which the application hands them the commands, update requests and keys no
// window took. Project managers serve the marker, fit and grader views, editor
// managers the pattern editor; the active view's mode word picks the family, and
// within it the manager appended first that handles a command wins.
#pragma once

#include "platform/cmdtarget.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CCommandManagerContainer;
class CDynamicPropertySheet;
class CECommandManagerList;
class CEntityList;
class CPCommandManagerList;
class CPatternView;
class CProjectView;
class CTaskManager;
class ColorDC;
class EPattern;
class PatternList;

class CECommandManager : public CCmdTarget {
  DECLARE_DYNCREATE(CECommandManager)
 public:
  CECommandManager() = default;

  virtual bool OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual bool OnKeyUp(UINT key, UINT repeat, UINT flags);
  // sheetName says which sheet is being built; a manager adds pages only to its own.
  virtual void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection, void* context,
                               CString& sheetName);

  // The list this manager was appended to; the current editor context is read there.
  CECommandManagerList* m_pContext = nullptr;

  DECLARE_MESSAGE_MAP()
};

class CPCommandManager : public CCmdTarget {
  DECLARE_DYNCREATE(CPCommandManager)
 public:
  CPCommandManager() = default;

  // The tool project views fall back to, or null.
  virtual const CRuntimeClass* GetDefaultToolClass();
  virtual bool OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual bool OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns, void* context,
                               CString& sheetName);
  virtual void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection, void* context,
                               CString& sheetName);

  // The list this manager was appended to; the current project context is read there.
  CPCommandManagerList* m_pContext = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The project managers in the order appended (not owned) and the active project
// view's context. Context pointers are valid only while that view lives; it clears
// them when it closes.
class CPCommandManagerList : public CCmdTarget {
 public:
  CPCommandManagerList() = default;

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  virtual bool OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual bool OnKeyUp(UINT key, UINT repeat, UINT flags);

  void AddTail(CPCommandManager* manager);
  // 1 when the manager was listed, 0 otherwise; its list member is left as it was.
  int Remove(CPCommandManager* manager);
  // Stores the context, then asks every manager for its default tool class: the last
  // that names one wins, none leaves none.
  void UpdateAll(CTaskManager* taskManager, ColorDC* dc, unsigned* state, CPoint* pressPoint,
                 CPoint* curPoint, CProjectView* view);
  // Every manager in order, without an early stop.
  void AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns, void* context,
                       CString& sheetName);
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection, void* context,
                       CString& sheetName);

  int GetCount() const { return m_Managers.GetCount(); }
  CPCommandManager* GetAt(int index) const;

  CObList m_Managers{10};
  CTaskManager* m_pTaskManager = nullptr;
  CProjectView* m_pView = nullptr;
  CCommandManagerContainer* m_pContainer = nullptr;
  ColorDC* m_pDC = nullptr;
  unsigned* m_pState = nullptr;
  CPoint* m_pPressPoint = nullptr;
  CPoint* m_pCurPoint = nullptr;
  const CRuntimeClass* m_pDefaultToolClass = nullptr;
};

// The editor managers in the order appended (not owned) and the active editor view's
// context.
class CECommandManagerList : public CCmdTarget {
 public:
  CECommandManagerList() = default;

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  virtual bool OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual bool OnKeyUp(UINT key, UINT repeat, UINT flags);

  void AddTail(CECommandManager* manager);
  int Remove(CECommandManager* manager);
  void UpdateAll(CTaskManager* taskManager, ColorDC* dc, unsigned* state, EPattern* pattern,
                 CEntityList* selection, CPoint* pressPoint, CPoint* curPoint, CPatternView* view);
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection, void* context,
                       CString& sheetName);

  int GetCount() const { return m_Managers.GetCount(); }
  CECommandManager* GetAt(int index) const;

  CObList m_Managers{10};
  CTaskManager* m_pTaskManager = nullptr;
  CPatternView* m_pView = nullptr;
  ColorDC* m_pDC = nullptr;
  unsigned* m_pState = nullptr;
  EPattern* m_pPattern = nullptr;
  CEntityList* m_pSelection = nullptr;
  CPoint* m_pPressPoint = nullptr;
  CPoint* m_pCurPoint = nullptr;
};

// Lists the managers, never deletes them: each belongs to whoever created it (the
// program or a plug-in).
class CCommandManagerContainer : public CCmdTarget {
 public:
  // Mode words the active view sets.
  enum : unsigned { MODE_PROJECT = 1, MODE_EDITOR = 2, MODE_GRADER = 5, MODE_FIT = 9 };

  CCommandManagerContainer();

  // The editor list when the mode has the bit of value 2, the project list otherwise.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  virtual bool OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual bool OnKeyUp(UINT key, UINT repeat, UINT flags);

  void AddTail(CPCommandManager* manager) { m_PatManagers.AddTail(manager); }
  void AddTail(CECommandManager* manager) { m_EditManagers.AddTail(manager); }
  int Remove(CPCommandManager* manager) { return m_PatManagers.Remove(manager); }
  int Remove(CECommandManager* manager) { return m_EditManagers.Remove(manager); }

  // The active view's context for its family (every argument null to clear it). The
  // view sets the mode itself.
  void UpdateAll(CTaskManager* taskManager, ColorDC* dc, unsigned* state, EPattern* pattern,
                 CEntityList* selection, CPoint* pressPoint, CPoint* curPoint, CPatternView* view) {
    m_EditManagers.UpdateAll(taskManager, dc, state, pattern, selection, pressPoint, curPoint, view);
  }
  void UpdateAll(CTaskManager* taskManager, ColorDC* dc, unsigned* state, CPoint* pressPoint,
                 CPoint* curPoint, CProjectView* view) {
    m_PatManagers.UpdateAll(taskManager, dc, state, pressPoint, curPoint, view);
  }

  // Pattern managers only.
  void AddPropertyPage(CDynamicPropertySheet* sheet, PatternList* patterns, void* context,
                       CString& sheetName);
  // Pattern managers first, then editor managers.
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList* selection, void* context,
                       CString& sheetName);

  bool EditorModeSet() const { return (m_nMode & 2) != 0; }

  unsigned m_nMode = 0;
  CPCommandManagerList m_PatManagers;
  CECommandManagerList m_EditManagers;
};
