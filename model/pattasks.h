// The undoable tasks of the project views that change whole patterns: move and turn
// them by dragging, turn them by a step or back to zero, flip, scale, duplicate, paste,
// delete, align them by an element and take their grading off.
//
// Who owns what: a task that took patterns (and copies) out of the project owns them
// while it is done and deletes them with itself; a task that put new patterns in owns
// them while it is undone. Tasks that only move, turn, flip or scale own no pattern.
#pragma once

#include <utility>
#include <vector>

#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/pattask.h"
#include "model/patternlist.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CTable;
class EPattern;
class MaterialList;

// Mode bits the turning tasks read (the key flags of the press that started them).
constexpr UINT PATTASK_MODE_OWN_POSITION = 4;  // Shift: each pattern about its position
constexpr UINT PATTASK_MODE_SLOW = 8;          // Control: ten times slower

// Deletes the selected patterns and takes their copies off every table.
class TPClear : public PatTask {
 public:
  TPClear(MaterialList* materials, ColorDC* dc, PatternList* source);
  ~TPClear() override;

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return "Delete Pattern"; }
  int GetTaskID() override { return 57632; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  bool IsUndone() const { return m_bUndone; }
  const PatternList& GetRemovedPatterns() const { return m_RemovedPatterns; }
  const CCopyList& GetRemovedCopies() const { return m_RemovedCopies; }

 protected:
  // Takes the patterns and their copies out of the project.
  void RemovePatterns(const PatternList& patterns);
  bool TableIsLive(const CTable* table) const;

  MaterialList* m_pMaterials;  // not owned
  CCopyList m_RemovedCopies;
  PatternList m_RemovedPatterns;
  // The table each removed copy lay on: taking a copy off its table forgets the table.
  std::vector<std::pair<Copy*, CTable*>> m_CopyTables;
  bool m_bUndone = true;
};

// Copies of the selected patterns at an offset; the copies take over the selection.
class TPDuplicate : public PatTask {
 public:
  TPDuplicate(ColorDC* dc, PatternList* source, UINT mode, point2d offset);
  ~TPDuplicate() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return "Duplicate"; }
  int GetTaskID() override { return 32817; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  bool IsSameGroup() const { return m_bSameGroup; }
  int GetNewGroup() const { return m_nNewGroup; }
  const PatternList& GetCreatedPatterns() const { return m_Created; }

 protected:
  bool m_bSameGroup = false;
  int m_nNewGroup = 0;
  point2d m_Offset;
  PatternList m_Created;
  bool m_bUndone = true;
};

// Mirrors the selected patterns about their own origin: horizontal about y = 0,
// vertical about x = 0.
class TPInvert : public PatTask {
 public:
  // The point is not used.
  TPInvert(ColorDC* dc, UINT mode, PatternList* source, const CPoint& point, bool horizontal);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override;
  int GetTaskID() override { return 32899; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

 protected:
  void Flip(EPattern* p);

  bool m_bHorizontal;
  point2d m_Centre;
};

// Drags the selected patterns; they stand at the head of the pattern list afterwards.
class TPMove : public PatTask {
 public:
  TPMove(ColorDC* dc, PatternList* source, UINT mode, CBitmap* bitmap);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Move Pattern"; }
  int GetTaskID() override { return 32801; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  virtual void Move(point2d& delta);

  const point2d& GetTotalOffset() const { return m_TotalOffset; }

 protected:
  // The device point in inches, through the view's transform.
  point2d ToInches(const CPoint& point) const;

  point2d m_PrevPt;
  point2d m_CurPt;
  point2d m_TotalOffset{0.0, 0.0};
};

// Turns the selected patterns by horizontal mouse travel, one degree per pixel: one
// pattern about its position, several about the centre of their box, each about its
// own position with Shift; Control turns ten times slower.
class TPRotate : public PatTask {
 public:
  TPRotate(ColorDC* dc, PatternList* source, UINT mode, CBitmap* bitmap);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Rotate Pattern"; }
  int GetTaskID() override { return 32802; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  virtual void SetRotation(double rads) { m_dTotal = rads; }
  virtual double GetRotation() { return m_dTotal; }
  virtual void Rotate(double& rads);

  const point2d& GetCentre() const { return m_Centre; }
  bool IsAboutCentre() const { return m_bAboutCentre; }

 protected:
  // Every working pattern turned by rads, as Undo and Redo do it.
  void Apply(double rads);

  double m_dTotal = 0.0;
  point2d m_Centre;
  int m_nLastX = 0;
  bool m_bAboutCentre = false;
  tfm2d m_Tfm;
};

// Turns the selected patterns once by a fixed increment.
class TPRotateInc : public TPRotate {
 public:
  TPRotateInc(ColorDC* dc, PatternList* source, UINT mode, double increment, CBitmap* bitmap);

  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Incremental Rotate"; }
  int GetTaskID() override { return 32897; }
};

class TPScale : public PatTask {
 public:
  TPScale(ColorDC* dc, PatternList* source, double factor, UINT mode);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return "Scale Pattern"; }
  int GetTaskID() override { return 32823; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

 protected:
  // Scales the elements of every working pattern about the pattern's origin.
  void Scale(double factor);

  double m_dFactor;
};

// Turns each selected pattern back to rotation 0.
class TPRotateZero : public PatTask {
 public:
  TPRotateZero(ColorDC* dc, PatternList* source, UINT mode);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  // True when some pattern was turned.
  bool End() override;
  CString GetDescription() override { return "Rotate to 0"; }
  int GetTaskID() override { return 32889; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  virtual void SetRotation(double rads) { m_dTotal = rads; }
  virtual double GetRotation() { return m_dTotal; }
  // The argument is not used: every working pattern turns to 0.
  virtual void Rotate(double& rads);

  // How far each working pattern was turned back, in working-list order.
  const std::vector<double>& GetSavedAngles() const { return m_Saved; }

 protected:
  // Pattern i turned by sign times its saved angle, and selected.
  void Apply(double sign, bool draw);

  double m_dTotal = 0.0;
  int m_nLastX = 0;
  std::vector<double> m_Saved;
};

// Pastes clones of a clipboard list's patterns at an offset. The clipboard list and its
// patterns stay the caller's (it deletes them), so the same list can be pasted again.
class TPPaste : public PatTask {
 public:
  TPPaste(ColorDC* dc, PatternList* target, PatternList* clipboard, point2d offset);
  ~TPPaste() override;

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return "Paste Pattern"; }
  int GetTaskID() override { return 57637; }
  // Clones the clipboard's patterns into the working list (a missing entry stays
  // missing); does nothing once the working list is filled.
  void InitTask() override;
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  // A pasted pattern has no copies and is wanted once; false for none.
  virtual bool InitializeCopy(EPattern* pattern);

  const PatternList& GetPastedPatterns() const { return m_Pasted; }

 protected:
  PatternList* m_pClipboard;  // not owned
  point2d m_Offset;
  PatternList m_Pasted;
  bool m_bUndone = false;
};

// Turns the first selected pattern with an align element so that its align element
// runs along +x.
class CAlignPatTask : public PatTask {
 public:
  CAlignPatTask(ColorDC* dc, PatternList* source);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return m_pPattern != nullptr; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Align Pattern by Entity"; }
  int GetTaskID() override { return 33035; }
  void InitTask() override {}
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  virtual void Rotate(double rads);

  EPattern* GetPattern() const { return m_pPattern; }
  double GetTotalAngle() const { return m_dTotal; }

 protected:
  double m_dTotal = 0.0;
  EPattern* m_pPattern = nullptr;  // not owned
};

// Replaces each selected graded pattern by an ungraded clone that takes over its copies.
class TPRemoveGRInfo : public PatTask {
 public:
  explicit TPRemoveGRInfo(PatternList* source);
  ~TPRemoveGRInfo() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Remove Grading Info from the selected patterns"; }
  int GetTaskID() override { return 32768; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  const std::vector<EPattern*>& GetGraded() const { return m_Graded; }
  const std::vector<EPattern*>& GetClones() const { return m_Clones; }

 protected:
  std::vector<EPattern*> m_Graded;
  std::vector<EPattern*> m_Clones;
  bool m_bUndone = false;
};
