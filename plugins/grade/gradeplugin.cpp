// The exported functions the plug-in loader binds by name, and the library's state:
// its document template and its command manager, made once and kept until the
// library goes.
#include "plugins/grade/gradeplugin.h"

#include <QAction>
#include <QToolBar>

#include "editor/editorframe.h"
#include "model/dllfunclist.h"
#include "model/framebase.h"
#include "model/grinfo.h"
#include "platform/qt/controlbar.h"
#include "platform/qt/menu.h"
#include "platform/qt/pictures.h"
#include "platform/strings.h"
#include "platform/winapp.h"
#include "plugins/grade/gradecmdmanager.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/graderframe.h"
#include "plugins/grade/graderview.h"

using namespace gradeid;

namespace {

// Whether the menu or one of its pop-ups holds the command. A handle says nothing: a
// menu destroyed and a new one made may share it.
bool GradeMenuHolds(CMenu* menu, UINT id) {
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* popup = menu->GetSubMenu(i)) {
      if (GradeMenuHolds(popup, id)) return true;
    } else if (menu->GetMenuItemID(i) == id) {
      return true;
    }
  }
  return false;
}

void MergeOnce(CMenu* host, UINT menuId, UINT marker) {
  if (!host || GradeMenuHolds(host, marker)) return;
  CMenu source;
  if (!source.LoadMenu(menuId)) return;
  CEditorFrame::MergeMenus(host, &source);
  source.DestroyMenu();
}

// The grade and adjustment points are read from project files only while the library
// is loaded.
struct GradeClasses {
  GradeClasses() {
    for (const CRuntimeClass* cls : {RUNTIME_CLASS(GRInfoEnd), RUNTIME_CLASS(GRInfo)})
      if (!CDynamicEntityList::RegClassList.Find(CString(cls->m_lpszClassName)))
        CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(cls));
  }
} gradeClasses;

struct GradeModule {
  CMultiDocTemplate* tmpl = nullptr;  // the application's once added
  GradeCommandManager* manager = nullptr;
  ~GradeModule() {
    delete manager;
    manager = nullptr;
  }
} module;

}  // namespace

namespace grade {

void MergePatMenu(CMenu* hostMenu) { MergeOnce(hostMenu, IDR_TOOLS_MENU, ID_GRADER); }

void MergePopupMenu(CMenu* hostPopup) { MergeOnce(hostPopup, IDR_GRADE_PATTERN_MENU, ID_REMOVE_GRADE_INFO); }

bool AddToolsButton(CToolBarList* bars) {
  if (!bars) return false;
  for (POSITION pos = bars->GetHeadPosition(); pos;) {
    auto* bar = dynamic_cast<CToolBar*>(bars->GetNext(pos));
    if (!bar || bar->GetWindowTextString() != "Tools") continue;
    if (bar->CommandToIndex(ID_GRADER) >= 0) return false;
    struct Info {
      UINT id, style;
      int image;
    };
    std::vector<Info> infos;
    std::vector<UINT> ids;
    int images = 0;
    for (int i = 0; i < bar->GetCount(); ++i) {
      Info info{};
      bar->GetButtonInfo(i, info.id, info.style, info.image);
      infos.push_back(info);
      ids.push_back(info.id);
      if (info.id != 0) images = std::max(images, info.image + 1);
    }
    ids.push_back(ID_GRADER);
    bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
    for (int i = 0; i < static_cast<int>(infos.size()); ++i)
      bar->SetButtonInfo(i, infos[static_cast<std::size_t>(i)].id, infos[static_cast<std::size_t>(i)].style,
                         infos[static_cast<std::size_t>(i)].image);
    const int index = static_cast<int>(infos.size());
    bar->SetButtonInfo(index, ID_GRADER, TBBS_BUTTON, images);
    CString text = LoadStringRes(ID_GRADER);
    if (const int nl = text.Find('\n'); nl >= 0) text = text.Mid(nl + 1);
    bar->SetButtonText(index, text);
    // The bar's own pictures end before this image: the button takes ours.
    if (QToolBar* tb = bar->GetToolBar())
      for (QAction* a : tb->actions())
        if (a->data().toUInt() == ID_GRADER) a->setIcon(QIcon(qt::BitmapPart(IDB_GRADER_BUTTON, 0, 16)));
    return true;
  }
  return false;
}

}  // namespace grade

void DLLAddDocTemplates(CWinApp* app, const CRuntimeClass* docClass) {
  if (!app) return;
  module.tmpl = new CMultiDocTemplate(IDR_GRADER, docClass, RUNTIME_CLASS(GraderFrame), RUNTIME_CLASS(GraderView));
  app->AddDocTemplate(module.tmpl);
  GradeCommandManager::SetTemplate(module.tmpl);
}

void DLLGetDllPatMenu(CMenu* menu) { grade::MergePatMenu(menu); }

void DLLGetDllPopupMenu(CMenu* menu) { grade::MergePopupMenu(menu); }

void DLLGetPatCommandManager(CPCommandManager** manager) {
  if (!module.manager) module.manager = new (std::nothrow) GradeCommandManager;
  if (manager) *manager = module.manager;
}

void DLLGetPatToolBars(CFrameWnd* /*mainFrame*/, CToolBarList* bars) { grade::AddToolsButton(bars); }

void DLLCleanUpPatToolBars() {}
