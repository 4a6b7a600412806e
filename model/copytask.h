// The base of every undoable task that moves, turns or places the selected copies of
// one marker table. It splits the table's copies into the moving ones and the rest,
// keeps an off-screen picture of the table without the moving copies so that a drag
// only repaints the moving outlines, flags copies outside the usable area or
// overlapping another, and works out the turns the selected patterns allow.
#pragma once

#include <functional>
#include <memory>

#include "model/copy.h"
#include "model/task.h"
#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/object.h"
#include "platform/types.h"

class CBitmap;
class ColorDC;
class CTable;
class Material;

class CopyTask : public CTask {
  DECLARE_DYNAMIC(CopyTask)
 public:
  // Rotation constraint codes of a pattern.
  enum { ROT_FREE = 0, ROT_45 = 1, ROT_90 = 2, ROT_180 = 3, ROT_NONE = 4 };

  // The table's copy list, table, bitmap and material are the caller's; none is owned.
  // The picture itself lives in a memory context of the view's own kind; the view's
  // bitmap object is only carried along.
  CopyTask(ColorDC* dc, CCopyList* tableCopies, double materialWidth, double tableLength,
           UINT mode, CTable* table, CBitmap* bitmap, Material* material);
  ~CopyTask() override;

  // True when at least one copy is moving.
  bool Confirm() override;
  void InitTask() override {}
  // Swaps the full drawing of the moving copies for their fast outlines or back.
  void ShiftGears(bool fast) override;

  // Flags every copy of copies that overlaps another copy of the table, and that other.
  virtual void CheckOverlap(double spacing, CCopyList* copies);
  // Bounds and overlap flags after a move, as the profile asks.
  virtual void CheckErrors();
  // Constraint code, common tilt and rotation step of the moving copies; needs one.
  virtual bool GetRotationContraints();
  // The bounding circles, each grown by the spacing, meet.
  virtual bool ProxCheck(Copy* a, Copy* b, double spacing);
  // out: the selected copies leave the table's list for the moving list. Back: they
  // return to the head of the table's list and stay in the moving list as well.
  virtual void TransferList(bool out);

  // The picture of the table without the moving copies, made when a drag starts. The
  // error flags are cleared for it; those of the copies that do not move come back
  // with CheckErrors.
  void BkgndDCMake();
  // Takes the moving copies off the screen: erased when fast, else the picture is
  // copied back over them.
  void BkgndDCUpdate();
  // Drops the picture and forgets the bitmap object: one picture per task.
  void BkgndDCDestroy();
  // Clears the bounds and overlap flags of every copy on the table.
  void ResetFlags();

  CTable* GetTable() const { return m_pTable; }
  Material* GetMaterial() const { return m_pMaterial; }
  CCopyList& GetMovingCopies() { return m_MoveList; }
  CCopyList* GetTableCopies() const { return m_pCopyList; }
  bool IsTransferred() const { return m_bTransferred; }
  double GetMaterialWidth() const { return m_dMatWidth; }
  double GetTableLength() const { return m_dTableLength; }
  int GetConstraint() const { return m_nConstraint; }
  double GetCommonTilt() const { return m_dTilt; }
  double GetRotationStep() const { return m_dRotStep; }
  // The memory context holding the picture, null outside a drag.
  CDC* GetBkgndDC() const { return m_pBkgndDC.get(); }
  CBitmap* GetBkgndBitmap() const { return m_pBkgndBitmap; }

 protected:
  // The picture's rectangle in the view's logical units, limited to the table's
  // length; false without a window holding the mouse or a transform.
  bool BkgndRect(CRect& rect) const;

  CTable* m_pTable;
  Material* m_pMaterial;
  bool m_bTransferred = false;
  CCopyList m_MoveList;
  CCopyList* m_pCopyList;
  CCopyList m_RecheckList;
  CCopyList m_KeptOutOfBounds;  // out of bounds when the drag began
  double m_dMatWidth;
  double m_dTableLength;
  int m_nConstraint = 0;
  double m_dTilt = 0.0;
  double m_dRotStep = 0.0;
  std::unique_ptr<CDC> m_pBkgndDC;
  CBitmap* m_pBkgndBitmap;
};

// Whether the selected copies of the list may be duplicated without going over an
// enforced quota; the count of placed copies of every selected copy's pattern still
// under its quota is raised by one, for the copy the duplication will add. The
// duplicate dialog shows "Copy quotas have been met." and refuses when false.
bool CopyQuotasAllow(CCopyList* copies);

// What the duplicate command asks of the copy duplicate dialog for several selected
// copies: the offset (inches), the show flag, the unit and the texts it shows. The
// dialog checks the quotas with CopyQuotasAllow as it opens.
struct CopyDupValues {
  point2d offset;
  int showDialog = 1;
  CString unitName;
  CString caption;
  CString checkText;
  CString okText;
};
// True with the values taken on OK; false on Cancel (values left as they were). The
// dialog window implements it.
using CopyDupSource = std::function<bool(CCopyList* copies, CopyDupValues& values)>;
