/*
 * Supplies the run-time class of the document base and operations that do nothing, and makes the
 * task manager's document-changed callback set the modified flag.
 */
#include "model/docbase.h"

#include "model/task.h"

// Creation through the run-time class passes true, so such a document starts with the default
// materials.
CObject* CKestromDocBase::CreateObject() { return new CKestromDocBase(true); }
QM_IMPLEMENT_CLASS(CKestromDocBase, CDocument, 0xFFFF, &CKestromDocBase::CreateObject)
static const CClassRegistration qm_registration_CKestromDocBase(RUNTIME_CLASS(CKestromDocBase));

namespace {

// A redo marks its document modified.
void MarkModified(CDocument* doc) { doc->SetModifiedFlag(TRUE); }
// The constant is there for its initialiser, which installs the callback during static
// initialisation; removing it as unused would unhook the modified flag.
const CTaskManager::DocumentChangedFn installed = CTaskManager::SetDocumentChangedFn(&MarkModified);

}  // namespace

CKestromDocBase::CKestromDocBase(bool withDefaultMaterials) : m_Project(withDefaultMaterials) {}

CKestromDocBase::~CKestromDocBase() = default;

void CKestromDocBase::AddNewPatternToProject(EPattern*) {}
void CKestromDocBase::ApplyToAllAttachedViews(unsigned) {}
void CKestromDocBase::InvalidateAllAttachedViews() {}
void CKestromDocBase::ReplacePatternWithPatterns(EPattern*, PatternList*) {}
void CKestromDocBase::SendToAllAttachedViews(unsigned, unsigned, long) {}
bool CKestromDocBase::ImportABLine(CString&, PatternList&) { return false; }
bool CKestromDocBase::ImportDXF(CString&, PatternList&, int) { return false; }
bool CKestromDocBase::ImportGerber(CString&, PatternList&) { return false; }
bool CKestromDocBase::ImportHPGL(CString&, PatternList&) { return false; }
bool CKestromDocBase::ImportNative(CString&, PatternList&) { return false; }
bool CKestromDocBase::ImportPut(CString&, PatternList&) { return false; }
void CKestromDocBase::SaveDXF(CString&, bool, bool) {}
void CKestromDocBase::SaveNative(CString&, bool) {}
