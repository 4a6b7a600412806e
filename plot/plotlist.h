// The worker of one plot job. It walks the tables the plot mode names; for each it
// clones the copies, takes them into table coordinates, groups and orders their
// elements into figures, checks the result against the table, cuts it into frames
// when framing is on, waits for the cutter's go-ahead and sends every element through
// the plotter's dialect. It reaches the user-interface thread only through the
// plotter's events and its status window; the document's tables are read, never
// changed.
#pragma once

#include <thread>
#include <unordered_map>
#include <vector>

#include "entities/entitylist.h"
#include "geometry/point2d.h"
#include "platform/cstring.h"
#include "plot/plotter.h"

class Copy;
class CTable;
class Material;

class PlotList {
 public:
  // The worker thread's name.
  static constexpr const char* kWorkerName = "qm-plot";

  explicit PlotList(Plotter* plotter);
  PlotList(const PlotList&) = delete;
  PlotList& operator=(const PlotList&) = delete;
  ~PlotList();

  // Runs the job on a thread of its own; false when no thread could be made.
  bool Start();
  void Join();

  // The job from start to end on the calling thread: the thread's body.
  int Run();

  // One table (or, with framing, each of its frames): true when it was sent whole.
  bool PlotTable(bool whole, bool startAtCopy, bool plotFirst, bool cutFirst);

  // The title of the status window for a plot mode.
  static const char* TitleFor(int mode);

  bool IsOutOfBounds() const { return m_bOutOfBounds; }

 private:
  struct Clone {
    Copy* copy;
    CString panel;
  };
  // An element beyond the frames sent so far, with its extent along the table. Rest
  // pieces keep their table coordinates: each frame takes the ones that reach into it
  // and shifts only those back to the frame's start.
  struct RestPiece {
    entity* e;
    double minX;
    double maxX;
  };
  static RestPiece Piece(entity* e);
  void DestroyRest();

  void RunMaterialTables(Material* material, int firstTable);
  void RunImages(bool startAtCopy, bool plotFirst, bool cutFirst);
  void RunMaterials(int mode);

  void BuildCopies(bool whole, bool startAtCopy, bool plotFirst, bool cutFirst);
  void BuildPlotList();
  void DestroyCopies();
  bool CheckBounds();
  void NextFrame();
  bool WaitForStart();
  void Prepare();
  // False when the cutter did not answer within the position wait.
  bool AskPosition();
  // Waits for e at most ms milliseconds, giving up as soon as the job is cancelled or
  // its output has failed.
  bool WaitFor(CEvent& e, DWORD ms);
  // The cutter's finished signal, for as long as the cutter keeps talking within the
  // silence limit; false (and the reason shown) when it fell silent.
  bool WaitForFinished();
  bool PlotLoop();
  // False (and the reason shown) once a write to the output has failed.
  bool OutputHealthy();
  void DestroyList(CEntityList& list);
  void ForgetInfo(const entity* e, PlotElementInfo* out);
  bool Cancelled() const { return m_pPlotter->IsCancelled(); }
  // Cancelled, or the output failed for good: every wait ends.
  bool Stopped() const { return Cancelled() || m_pPlotter->OutputFailed(); }
  bool LogFile() const { return m_pPlotter->IsLogFilePort(); }
  bool Handshake() const { return !LogFile() && !m_pPlotter->GetNoHandshake(); }

  Plotter* m_pPlotter;
  std::thread m_Thread;
  bool m_bOutOfBounds = false;
  bool m_bOrigin = false;
  std::vector<Clone> m_Copies;
  CEntityList m_PlotList;   // owns its elements while it holds them
  std::vector<RestPiece> m_Rest;
  double m_dRestShift = 0.0;  // how far the frames sent so far reach
  CTable* m_pCurTable = nullptr;
  Material* m_pCurMaterial = nullptr;
  int m_nFrame = 0;
  int m_nTableIndex = 0;
  entity* m_pPenCutSplit = nullptr;  // plot order 2: the first cut element
  bool m_bNextMaterial = false;
  point2d m_Room;
  bool m_bNoAnswerShown = false;  // the cutter's silence is said once until it answers
  bool m_bFailureShown = false;
  // What the elements do not hold themselves: mirrored texts, the copies' panels.
  std::unordered_map<const entity*, PlotElementInfo> m_Info;
};
