// Quick nest: copies of the given patterns made at the far end of the table and pushed
// into columns along its start with the arrow push; and the result of the automatic
// nesting engine placed as copies. Both own the copies they made while undone.
#pragma once

#include <functional>
#include <vector>

#include "app/marker/copytasks.h"
#include "app/marker/nestmovetask.h"
#include "geometry/point2d.h"
#include "model/copy.h"
#include "model/copytask.h"
#include "nestio/nestsession.h"
#include "platform/cstring.h"

class EPattern;
class Material;
class PatternList;

class TCAutoNest : public CArrowNestTask {
 public:
  // patterns: in the order given (widest across the material first); not owned.
  TCAutoNest(ColorDC* dc, Material* material, CTable* table, std::vector<EPattern*> patterns);
  ~TCAutoNest() override { m_MoveList.RemoveAll(); }

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override { return !m_Patterns.empty(); }
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Autonest Patterns"; }
  int GetTaskID() override { return 33179; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  const CCopyList& GetCreated() const { return m_Created.List(); }

  // A pattern's extent across the material, as its copies lie at angle 0.
  static double Height(const EPattern* p);

 protected:
  // The pattern's copies, each made at the start point and pushed into place.
  void MakeCopies(EPattern* p, bool column, double columnLeft);
  void Push(int direction, double leftLimit);

  std::vector<EPattern*> m_Patterns;
  MadeCopies m_Created;
  point2d m_NextColumn;  // where the next copy is made
  CPoint m_Press;
};

// Reads the pieces of a session file; false when it cannot be read.
using NestSessionReader = std::function<bool(const CString& path, std::vector<NestSessionPiece>& pieces)>;

class TCNestResult : public CopyTask {
 public:
  // The pieces are read from the session file when the task runs.
  TCNestResult(const CString& sessionPath, NestSessionReader reader, PatternList* patterns, CTable* table,
               Material* material);
  // The pieces are given.
  TCNestResult(std::vector<NestSessionPiece> pieces, PatternList* patterns, CTable* table, Material* material);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override;
  bool Confirm() override { return true; }
  // Places one copy per piece whose pattern is found; cancels itself when the file
  // cannot be read.
  bool Continue(UINT flags, CPoint& point) override;
  // Kept only when copies were placed.
  bool End() override { return !m_Placed.List().IsEmpty(); }
  CString GetDescription() override { return "Tessaly\xAE Task"; }
  int GetTaskID() override { return 33178; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  const CCopyList& GetPlaced() const { return m_Placed.List(); }
  // The copy for one piece, on the table; null when no pattern has its number or a
  // value is not a usable number.
  Copy* Place(const NestSessionPiece& piece);

 protected:
  CString m_Path;
  NestSessionReader m_Reader;
  std::vector<NestSessionPiece> m_Pieces;
  bool m_bRead;
  PatternList* m_pPatterns;
  MadeCopies m_Placed;
};
