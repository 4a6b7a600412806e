/*
 * Runs a plot job on a worker thread: it turns the copies on a table into one ordered list of
 * elements and feeds them to the Plotter. Start launches Run, which by plot mode calls PlotTable
 * for one table, image or material after another. PlotTable clones the copies, gathers their
 * elements in m_PlotList, checks the bounds, waits for a START and lets PlotLoop send the list.
 * With framing, unsent elements wait in m_Rest and NextFrame takes a frame's length at a time.
 * m_Info is keyed by element pointer, so an entry must go before its element is deleted.
 */
#include "plot/plotlist.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include <pthread.h>

#include "entities/buttons.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/table.h"
#include "plot/copyorder.h"
#include "plot/figure.h"

namespace {

// Waits of the handshake, milliseconds.
constexpr DWORD kCancelPoll = 100;
// The longest wait for a START in one turn of WaitForStart; outside the Kalix handshake the
// position is asked again after it.
constexpr DWORD kStartPoll = 650;
// The slice in which WaitFor and PlotLoop wait, and so roughly how long a cancel can go unnoticed
// there.
constexpr DWORD kLoopPoll = 10;
constexpr DWORD kPositionWait = 1000;
constexpr const char* kNoAnswer = "The plotter did not answer.";

// How far the user origin may lie behind the table's start, inches.
constexpr double kOriginXTolerance = -5.0;

// Dividing an element at a frame edge hands back at most a few further pieces; a
// shape that keeps handing them back is not followed for ever.
constexpr int kMaxPiecesPerElement = 1000;

// The type is masked because the first element of a copy also carries kFirstOfCopy in the same
// word.
bool IsPen(const entity* e) { return (e->GetPlotType() & kPlotTypeMask) == PLOT_TYPE_PEN; }

// The used length of a table: the largest x of its copies.
double TableEnd(const CTable* table) {
  // No table and an empty one both end at 0, which also avoids taking the extents of nothing.
  if (!table || table->GetCopyList().IsEmpty()) return 0.0;
  point2d lo, hi;
  table->GetCopyList().MinMaxPts(lo, hi, 0);
  return hi.x;
}

void MoveAll(CEntityList& from, CEntityList& to) {
  while (!from.IsEmpty()) to.AddTail(from.RemoveHead());
}

}  // namespace

PlotList::PlotList(Plotter* plotter) : m_pPlotter(plotter) {}

PlotList::~PlotList() {
  // The worker uses these lists and the plotter, so it must have ended before anything is freed.
  Join();
  DestroyList(m_PlotList);
  DestroyRest();
  DestroyCopies();
}

// Returns false when the system cannot give a thread; nothing has been plotted then. The thread
// holds this object's pointer, which is why the destructor joins.
bool PlotList::Start() {
  try {
    m_Thread = std::thread([this] {
      // Named, so that a look at the process tells a job's worker from the rest.
      pthread_setname_np(pthread_self(), kWorkerName);
      Run();
    });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void PlotList::Join() {
  // The test lets Join be called more than once, and for a job that never started.
  if (m_Thread.joinable()) m_Thread.join();
}

const char* PlotList::TitleFor(int mode) {
  switch (mode) {
    case PLOT_SELECTION_ORIGIN: return "Plot Selection at Table Origin";
    case PLOT_SELECTION_ACTUAL: return "Plot Selection at Actual Position";
    case PLOT_CURRENT_TABLE:
    case PLOT_TABLE_FROM_COPY_PLOT:
    case PLOT_TABLE_FROM_COPY_CUT: return "Plot Current Table";
    case PLOT_CURRENT_MATERIAL:
    case PLOT_MATERIAL_FROM_TABLE: return "Plot Current Material";
    case PLOT_MATERIAL_FROM_COPY_PLOT:
    case PLOT_MATERIAL_FROM_COPY_CUT:
    case PLOT_MULTIPLE_IMAGES: return "Plot Multiple Copies of Current Table";
    case PLOT_ALL_MATERIALS:
    case PLOT_ALL_FROM_COPY_PLOT:
    case PLOT_ALL_FROM_COPY_CUT:
    case PLOT_ALL_FROM_TABLE:
    case PLOT_ALL_FROM_MATERIAL: return "Plot All Materials";
    default: return "";
  }
}

// The job

int PlotList::Run() {
  Plotter& p = *m_pPlotter;
  m_pCurTable = p.GetJobTable();
  const int mode = p.GetPlotMode();
  const CString title = TitleFor(mode);
  p.WithStatus([&title](PlotStatus& s) { s.SetTitle(title); });
  switch (mode) {
    case PLOT_SELECTION_ORIGIN:
      // Makes BuildPlotList move the selection to the table's origin; otherwise both selection
      // modes run alike.
      m_bOrigin = true;
      PlotTable(false, false, false, false);
      break;
    case PLOT_SELECTION_ACTUAL: PlotTable(false, false, false, false); break;
    case PLOT_CURRENT_TABLE: PlotTable(true, false, false, false); break;
    case PLOT_TABLE_FROM_COPY_PLOT: PlotTable(true, true, true, false); break;
    case PLOT_TABLE_FROM_COPY_CUT: PlotTable(true, true, false, true); break;
    case PLOT_CURRENT_MATERIAL:
    case PLOT_MATERIAL_FROM_TABLE: {
      Material* m = p.GetJobMaterial();
      // m_CurTable counts from 1, so table 3 is index 2. A value of 0 gives -1, which
      // RunMaterialTables raises to the first table.
      if (m) RunMaterialTables(m, mode == PLOT_MATERIAL_FROM_TABLE ? m->m_CurTable - 1 : 0);
      break;
    }
    case PLOT_MULTIPLE_IMAGES: RunImages(false, false, false); break;
    case PLOT_MATERIAL_FROM_COPY_PLOT: RunImages(true, true, false); break;
    case PLOT_MATERIAL_FROM_COPY_CUT: RunImages(true, false, true); break;
    case PLOT_ALL_MATERIALS:
    case PLOT_ALL_FROM_COPY_PLOT:
    case PLOT_ALL_FROM_COPY_CUT:
    case PLOT_ALL_FROM_TABLE:
    case PLOT_ALL_FROM_MATERIAL: RunMaterials(mode); break;
    default: break;
  }
  DestroyList(m_PlotList);
  DestroyRest();

  // The finished signal can come only from a cutter that answers, so log files, jobs without a
  // status window and failed outputs skip the wait.
  if (Handshake() && p.HasStatusDlg() && !p.OutputFailed()) {
    p.AddStatus("Waiting for finished signal...");
    if (WaitForFinished()) p.AddStatus("Received finished signal");
  }
  p.WorkerRunningEvent().ResetEvent();
  p.ClosePlotter();
  // Called for its effect: a failure noted by the time the plotter is closed still gets its reason
  // into the status window. The answer is not needed here.
  OutputHealthy();
  const bool cancelled = Cancelled();
  bool closeRequested = false;
  p.WithStatus([&](PlotStatus& s) {
    if (!cancelled && !s.GetCloseAfterPlotting()) {
      s.ShowCloseButton();
    } else {
      s.RequestClose();
      closeRequested = true;
    }
  });
  // Once the window has been asked to close, the plotter lets go of it, so that no later status
  // call goes to a window on its way out.
  if (closeRequested) p.SetStatusDlg(nullptr);
  return 0;
}

void PlotList::RunMaterialTables(Material* material, int firstTable) {
  const int n = material->m_Tables.GetSize();
  for (int i = std::max(firstTable, 0); i < n; ++i) {
    CTable* t = material->m_Tables[i];
    if (!t || t->GetCopyList().IsEmpty()) continue;
    // Set anew for each table, since WaitForStart clears m_pCurTable while the previous one is
    // being plotted.
    m_pCurTable = t;
    m_nTableIndex = i;
    if (!PlotTable(true, false, false, false) || Cancelled()) break;
  }
}

void PlotList::RunImages(bool startAtCopy, bool plotFirst, bool cutFirst) {
  Plotter& p = *m_pPlotter;
  p.SetImageCounter(1);
  // One image is the count when no status window supplies another.
  int count = 1;
  p.WithStatus([&count](PlotStatus& s) { count = s.GetImageCount(); });
  // The counter moves on at each table's end; the run also ends after `count`
  // images of its own, so it ends whatever the mode does with the counter.
  for (int image = 0; image < count && p.GetImageCounter() <= count; ++image) {
    m_pCurTable = p.GetJobTable();
    if (!PlotTable(true, startAtCopy, plotFirst, cutFirst) || Cancelled()) break;
  }
}

void PlotList::RunMaterials(int mode) {
  Plotter& p = *m_pPlotter;
  MaterialList* list = p.GetMaterialList();
  if (!list) return;
  // Except when all materials are asked for, the run begins at the job's own material; if that is
  // not in the list, pos is null and nothing is plotted.
  POSITION pos = mode == PLOT_ALL_MATERIALS ? list->GetHeadPosition() : list->Find(p.GetJobMaterial());
  int tableIndex = 0;
  // The range test relies on the three command ids being consecutive: both from-copy modes and the
  // from-table mode begin at the material's current table, while the from-material mode begins at
  // its first.
  if (pos && mode >= PLOT_ALL_FROM_COPY_PLOT && mode <= PLOT_ALL_FROM_TABLE) tableIndex = list->GetAt(pos)->m_CurTable - 1;
  const bool startAtCopy = mode == PLOT_ALL_FROM_COPY_PLOT || mode == PLOT_ALL_FROM_COPY_CUT;
  bool plotFirst = mode == PLOT_ALL_FROM_COPY_PLOT;
  bool cutFirst = mode == PLOT_ALL_FROM_COPY_CUT;
  bool failed = false;
  while (pos && !failed) {
    if (Cancelled()) break;
    Material* m = list->GetNext(pos);
    m_pCurMaterial = m;
    p.SetJobMaterial(m);
    // GetNext has already moved pos on, so it now names the following material, or is null at the
    // last one.
    Material* next = pos ? list->GetAt(pos) : nullptr;
    m_bNextMaterial = next != nullptr;
    p.WithStatus([m, next](PlotStatus& s) {
      s.SetMaterial(m);
      if (next) {
        s.SetNextMaterial(next);
        s.SetItemText(kItemNextMaterial, next->m_Name);
      }
    });
    p.SetMaterialWidth(m->m_Width);
    for (int i = std::max(tableIndex, 0); i < m->m_Tables.GetSize(); ++i) {
      CTable* t = m->m_Tables[i];
      if (!t || t->GetCopyList().IsEmpty()) continue;
      m_pCurTable = t;
      m_nTableIndex = i;
      const bool ok = PlotTable(true, startAtCopy, plotFirst, cutFirst);
      // Starting at the selected copy applies to the first plotted table only: with both flags off
      // BuildCopies starts at copy 0, although startAtCopy stays true.
      plotFirst = cutFirst = false;
      if (Cancelled()) return;
      if (!ok) {
        failed = true;
        break;
      }
    }
    // The offset belonged to the starting material; later ones run from their first table.
    tableIndex = 0;
  }
}

// One table

bool PlotList::PlotTable(bool whole, bool startAtCopy, bool plotFirst, bool cutFirst) {
  Plotter& p = *m_pPlotter;
  const PlotterSettings& s = p.Settings();
  // The order matters: BuildCopies makes the clones and drops what has no head, and BuildPlotList
  // then moves their elements into m_PlotList and destroys the clones.
  BuildCopies(whole, startAtCopy, plotFirst, cutFirst);
  BuildPlotList();

  m_pPenCutSplit = nullptr;
  if (s.plotOrder == PLOT_PAUSE_AFTER_PEN) {
    // The whole table's pen pass goes before its cut pass.
    CEntityList pen;
    for (POSITION pos = m_PlotList.GetHeadPosition(); pos;) {
      const POSITION here = pos;
      entity* e = m_PlotList.GetNextEntity(pos);
      if (IsPen(e)) {
        m_PlotList.RemoveAt(here);
        pen.AddTail(e);
      }
    }
    // Taken while the list holds nothing but cutting elements, so it is the first of the cut pass,
    // where PlotLoop pauses. It is null when there is nothing to cut. The pen elements then go
    // back in front in their old order.
    m_pPenCutSplit = m_PlotList.IsEmpty() ? nullptr : m_PlotList.GetHeadEntity();
    while (!pen.IsEmpty()) m_PlotList.AddHead(pen.RemoveTail());
  }

  point2d lo, hi;
  p.ClearExtents();
  p.SetTableEndPos(TableEnd(m_pCurTable));
  p.GetExtents(lo, hi);
  m_PlotList.MinMaxPts(lo, hi, false);
  p.SetExtents(lo, hi);

  // How far the user origin may be moved before the plot leaves the table, as Prepare checks it: a
  // table 120 long with a plot ending at 80 leaves 40. With framing the plot's length does not
  // count, and 120 leaves 119.75.
  m_Room.Set(p.GetTableLength() - (s.framing ? 0.25 : hi.x), p.GetTableWidth() - hi.y);
  CString room;
  room.Format("%.2f, %.2f", m_Room.x, m_Room.y);
  p.WithStatus([&room](PlotStatus& st) { st.SetItemText(kItemRoom, room); });

  // Checked on the whole plot, before framing takes it apart.
  if (!CheckBounds()) {
    DestroyList(m_PlotList);
    p.WithStatus([](PlotStatus& st) { st.EnableStart(false); });
    return false;
  }

  // All elements move to the rest with their x range measured, and NextFrame puts the first frame
  // back into m_PlotList. A plot 130 long with frames of 50 shows ceil(2.6) = 3 frames.
  if (s.framing) {
    m_nFrame = 0;
    DestroyRest();
    m_dRestShift = 0.0;
    while (!m_PlotList.IsEmpty()) m_Rest.push_back(Piece(m_PlotList.RemoveHead()));
    CString frames;
    frames.Format("%.0f", std::max(0.0, std::ceil(hi.x / p.GetFrameLength())));
    p.WithStatus([&frames](PlotStatus& st) { st.SetItemText(kItemFrameCount, frames); });
    NextFrame();
  }

  // Measured again because with framing the list now holds just the first frame and its alignment
  // marks.
  p.ClearExtents();
  p.GetExtents(lo, hi);
  m_PlotList.MinMaxPts(lo, hi, false);
  p.SetExtents(lo, hi);

  p.StartTable();
  bool result;
  if (!WaitForStart()) {
    p.WithStatus([](PlotStatus& st) { st.EnableStart(false); });
    DestroyList(m_PlotList);
    result = false;
  } else {
    result = PlotLoop();
    if (result) return true;
  }
  if (s.framing) DestroyRest();
  return result;
}

void PlotList::BuildCopies(bool whole, bool startAtCopy, bool plotFirst, bool cutFirst) {
  Plotter& p = *m_pPlotter;
  DestroyCopies();
  if (!m_pCurTable) return;
  CCopyArray order;
  plotorder::OrderCopies(m_pCurTable->GetCopyList(), p.GetMaterialWidth(), order);
  int start = 0;
  // The first selected copy in plotting order is the start; with none selected it stays at 0 and
  // nothing is skipped.
  if (startAtCopy && (plotFirst || cutFirst)) {
    for (int i = 0; i < order.GetSize(); ++i) {
      if (order[i]->IsSelected()) {
        start = i;
        break;
      }
    }
  }
  // Starting with a cut leaves out the earlier copies altogether. Starting with the pen does so
  // too, except when the order pauses after the pen pass: then the earlier copies stay for their
  // cuts, and only their pen elements are dropped below.
  const bool skipBefore = cutFirst || (plotFirst && p.GetPlotOrderState() < PLOT_PAUSE_AFTER_PEN);
  for (int i = 0; i < order.GetSize(); ++i) {
    Copy* source = order[i];
    if (!whole && !source->IsSelected()) continue;
    if (i < start && skipBefore) continue;
    // The job works on clones, because their elements are moved, transformed and deleted while the
    // table keeps its own copies.
    Copy* c = source->Clone();
    c->SetHFlip(source->GetHFlip());
    c->SetVFlip(source->GetVFlip());
    // A copy never placed has no elements yet.
    if (!c->GetPlacedEntities() && c->GetPattern()) c->UpdateData();
    // The pattern's name is read now, since the pattern is unhooked right after; it becomes the
    // panel name of the copy's first element.
    Clone clone{c, c->GetPattern() ? c->GetPattern()->GetName() : CString()};
    // The clone is listed by no pattern: unhooked, it leaves no list to search.
    c->SetPattern(nullptr);
    m_Copies.push_back(clone);
    CEntityList* ents = c->GetPlacedEntities();
    if (!ents) continue;
    for (POSITION pos = ents->GetHeadPosition(); pos;) {
      const POSITION here = pos;
      entity* e = ents->GetNextEntity(pos);
      CDynamicEntityList& dyn = e->GetDynEntList();
      for (POSITION d = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(EButtons)); d;) {
        // Kept before the walk moves on, so that the row can be removed and deleted once its holes
        // are taken over.
        const POSITION at = d;
        auto* row = static_cast<EButtons*>(dyn.GetNextOfKind(d, RUNTIME_CLASS(EButtons)));
        if (row->GetHoles().IsEmpty() && row->GetNumButtons() > 0) row->PlaceButtons(e, 1);
        // The holes join the copy's elements, and this walk at its end.
        const bool wasLast = pos == nullptr;
        row->GetButtons(ents);
        // If the row's element was the last, pos was already null and the new holes would be
        // missed; the walk picks up again at the first element after this one.
        if (wasLast) {
          pos = here;
          ents->GetNext(pos);
        }
        dyn.RemoveAt(at);
        delete row;
      }
      const unsigned t = e->GetPlotType() & kPlotTypeMask;
      bool drop = t == PLOT_TYPE_REFERENCE;
      // Starting with the pen at copy 3 drops the pen elements of copies 0 to 2. Starting with a
      // cut drops the pen elements of every copy left in this table.
      if (!drop && t == PLOT_TYPE_PEN) drop = (plotFirst && i < start) || (cutFirst && !plotFirst);
      if (!drop) drop = p.GetEntityDeviceIndex(e) == -1;
      if (drop) {
        ents->RemoveAt(here);
        delete e;
      }
    }
  }
}

void PlotList::DestroyCopies() {
  for (Clone& c : m_Copies) delete c.copy;
  m_Copies.clear();
}

void PlotList::BuildPlotList() {
  Plotter& p = *m_pPlotter;
  const PlotterSettings& s = p.Settings();
  const double width = p.GetMaterialWidth();
  point2d at;
  if (m_bOrigin && !m_Copies.empty()) {
    point2d lo, hi;
    m_Copies.front().copy->MinMaxPts(lo, hi);
    // Brings the lower left corner of the first copy's box to x = 0 and y = -width: with a width
    // of 60 and a corner at (10, -50) the offset is (-10, -10). All copies get the same offset and
    // so keep their places relative to each other.
    const point2d offset(-lo.x, -(lo.y + width));
    for (Clone& c : m_Copies) {
      c.copy->SetPosition(c.copy->GetPosition() + offset);
      if (CEntityList* ents = c.copy->GetPlacedEntities()) ents->Move(offset, 1, 0, 1);
    }
  }
  const double scale = s.outputScale / 100.0;
  tfm2d toTable(0.0, 0.0, width, scale, scale);
  for (Clone& clone : m_Copies) {
    Copy* c = clone.copy;
    CEntityList* ents = c->GetPlacedEntities();
    if (!ents) continue;
    const bool mirrored = c->GetHFlip() || c->GetVFlip();
    // Font elements are replaced by their outline at the same place in the list, before the
    // transform and the ordering, so that the outline goes through both like other elements.
    for (POSITION pos = ents->GetHeadPosition(); pos;) {
      const POSITION here = pos;
      entity* e = ents->GetNextEntity(pos);
      if (e->GetEntType() != EFont::TYPE_FONT) continue;
      if (auto* font = dynamic_cast<EFont*>(e)) {
        CEntityList outline;
        font->GetFontEnts(outline, false);
        while (!outline.IsEmpty()) ents->InsertBefore(here, outline.RemoveHead());
      }
      ents->RemoveAt(here);
      delete e;
    }
    point2d position;
    toTable.P2P(c->GetPosition(), position);
    c->SetPosition(position);
    angle turned;
    toTable.A2A(c->GetRotation(), turned);
    c->SetRotation(turned);
    ents->XForm(toTable, 1, 0);

    POSITION last = nullptr;
    // The perimeter is ordered first, and the position it reports is passed on only if one was
    // found; otherwise the remaining elements are ordered with no starting position.
    const bool perimeter = ents->OrderPerimeter(last, false);
    ents->OrderOtherPlotEnts(perimeter ? last : nullptr, s.reverseElements);

    // The old tail marks where this copy's elements will begin, as m_PlotList gathers all copies.
    const POSITION tailBefore = m_PlotList.GetTailPosition();
    if (s.plotOrder == PLOT_AND_CUT) {
      plotorder::BuildFigures(p, *ents, m_PlotList, at);
    } else {
      // Unless pen and cut are mixed, the pen elements go first within the copy, so that drawing
      // is done before its pieces are cut loose.
      CEntityList pen;
      for (POSITION pos = ents->GetHeadPosition(); pos;) {
        const POSITION here = pos;
        entity* e = ents->GetNextEntity(pos);
        if (IsPen(e)) {
          ents->RemoveAt(here);
          pen.AddTail(e);
        }
      }
      plotorder::BuildFigures(p, pen, m_PlotList, at);
      // The points are taken out of what remains after the pen, so holes are made before the
      // outlines around them are cut.
      if (s.drillBeforeCut) {
        CEntityList points;
        for (POSITION pos = ents->GetHeadPosition(); pos;) {
          const POSITION here = pos;
          entity* e = ents->GetNextEntity(pos);
          if (e->GetEntType() == 0) {
            ents->RemoveAt(here);
            points.AddTail(e);
          }
        }
        plotorder::OrderNearest(points, at);
        MoveAll(points, m_PlotList);
      }
      plotorder::BuildFigures(p, *ents, m_PlotList, at);
    }

    // A null tail means the list was empty and the copy begins at the head. Otherwise it begins
    // after the old tail, and first ends up null if the copy added nothing.
    POSITION first = tailBefore;
    if (first)
      m_PlotList.GetNext(first);
    else
      first = m_PlotList.GetHeadPosition();
    for (POSITION pos = first; pos;) {
      entity* e = m_PlotList.GetNextEntity(pos);
      // The flip belongs to the copy, which is destroyed below, so it is noted per text for
      // PlotEText.
      if (e->GetEntType() == EText::TYPE_TEXT && mirrored) m_Info[e].mirrored = true;
    }
    if (first) {
      entity* e = m_PlotList.GetEntityAt(first);
      e->SetPlotType(e->GetPlotType() | kFirstOfCopy, false);
      m_Info[e].panel = clone.panel;
    }
  }
  // The elements to be plotted have moved to m_PlotList, so the clones can go.
  DestroyCopies();
}

bool PlotList::CheckBounds() {
  Plotter& p = *m_pPlotter;
  point2d lo, hi;
  p.GetExtents(lo, hi);
  // With a handshake the plot may begin up to 5 inches behind the table's start; without one it
  // may not begin below 0.
  const double xTolerance = p.GetNoHandshake() ? 0.0 : kOriginXTolerance;
  CString reason;
  if (hi.y > p.GetTableWidth())
    reason.Format("Out Of Bounds: MaxY > TableWidth, MaxY is %f\n", hi.y);
  else if (lo.x < xTolerance)
    reason.Format("Out Of Bounds: MinX < X Axis Tollerance, MinX is %f\n", lo.x);
  else if (lo.y < -0.0001)
    reason.Format("Out Of Bounds: MinY < location zero, MinY is %f\n", lo.y);
  else if (!p.Settings().framing && hi.x > p.GetTableLength())
    reason.Format("Out Of Bounds: MaxX > Table Length, MaxX is %f\n", hi.x);
  // Only the first broken limit is reported. PlotLoop reads the flag as well, before it trims the
  // material.
  m_bOutOfBounds = !reason.IsEmpty();
  if (m_bOutOfBounds) {
    p.WithStatus([&reason](PlotStatus& s) {
      s.AddReason(reason);
      s.ShowCopyOutOfBounds();
    });
  }
  return !m_bOutOfBounds;
}

// Frames

void PlotList::ForgetInfo(const entity* e, PlotElementInfo* out) {
  // Must run before the element is deleted: a new element could be given the same address and
  // would inherit the old entry.
  auto it = m_Info.find(e);
  if (it == m_Info.end()) return;
  if (out) *out = it->second;
  m_Info.erase(it);
}

PlotList::RestPiece PlotList::Piece(entity* e) {
  point2d lo, hi;
  // The x range is measured once and kept, so later frames can sort the piece by it without asking
  // the element again.
  e->MinMaxPts(lo, hi);
  return RestPiece{e, lo.x, hi.x};
}

void PlotList::DestroyRest() {
  for (RestPiece& r : m_Rest) {
    m_Info.erase(r.e);
    delete r.e;
  }
  m_Rest.clear();
}

void PlotList::NextFrame() {
  if (m_Rest.empty()) return;
  Plotter& p = *m_pPlotter;
  ++m_nFrame;
  CString number;
  number.Format("%d", m_nFrame);
  p.WithStatus([&number](PlotStatus& s) { s.SetItemText(kItemFrameNumber, number); });
  const double frame = p.GetFrameLength();

  // Texts become one polyline per drawn character, in their place.
  std::vector<RestPiece> rest;
  rest.reserve(m_Rest.size());
  for (RestPiece& r : m_Rest) {
    auto* text = r.e->GetEntType() == EText::TYPE_TEXT ? dynamic_cast<EText*>(r.e) : nullptr;
    if (!text) {
      rest.push_back(r);
      continue;
    }
    PlotElementInfo info;
    // Noted before ForgetInfo, because afterwards an entry with default values and no entry look
    // the same.
    const bool hadInfo = m_Info.count(text) != 0;
    ForgetInfo(text, &info);
    const CString& s = text->GetText();
    bool first = true;
    // The cell follows the character's index, so a skipped space still leaves its gap: the
    // character at index 2 starts at grid unit 14.
    for (int i = 0; i < s.GetLength(); ++i) {
      if (s[i] == ' ') continue;
      CPoly glyph;
      if (p.ConvertTextToPoly(*text, false, s[i], glyph, 7 * i) < 0) break;
      if (glyph.GetSize() == 0) continue;
      auto* stroke = new EPoly(glyph);
      // The mark of a copy's first element stays on its first stroke.
      stroke->SetPlotType(first ? text->GetPlotType() : text->GetPlotType() & ~kFirstOfCopy, false);
      if (first && hadInfo) m_Info[stroke] = info;
      first = false;
      rest.push_back(Piece(stroke));
    }
    delete text;
  }

  // The frame's far edge, in the rest's table coordinates. A piece that ends before
  // it goes whole, one that starts beyond it waits whole; only those that cross it
  // are divided.
  const double edge = m_dRestShift + frame;
  // The rest keeps the coordinates of the whole table, and only what is sent is moved back. For
  // the third frame of 50 the shift is 100 and the edge 150, so a piece from 110 to 140 goes out
  // at 10 to 40.
  const point2d back(-m_dRestShift, 0.0);
  auto send = [&](entity* e) {
    if (m_dRestShift != 0.0) {
      point2d d = back;
      e->Move(d, 0x100);
      e->GetDynEntList().Update(nullptr);
    }
    m_PlotList.AddTail(e);
  };
  std::vector<RestPiece> held;
  int pieces = 0;
  // One budget for the whole frame, not per element: 9 elements allow 10000 further pieces between
  // them.
  const int limit = (static_cast<int>(rest.size()) + 1) * kMaxPiecesPerElement;
  for (RestPiece piece : rest) {
    for (;;) {
      // A piece may reach slightly over the edge and still go whole, which avoids dividing off
      // slivers: with the edge at 150, one ending at 150.005 is sent and one starting at 150.02
      // waits.
      if (piece.maxX <= edge + 0.01) {
        send(piece.e);
        break;
      }
      if (piece.minX >= edge + 0.02) {
        held.push_back(piece);
        break;
      }
      PlotElementInfo info;
      const bool hadInfo = m_Info.count(piece.e) != 0;
      ForgetInfo(piece.e, &info);
      entity *before = nullptr, *after = nullptr, *more = nullptr;
      // The part before the edge is sent now and the part after it is held; a third part goes
      // round the loop again. The parts inherit the info taken from the piece just above, as it is
      // deleted next.
      piece.e->Divide(before, after, more, edge);
      delete piece.e;
      auto keep = [&](entity* part) {
        if (part && hadInfo) m_Info[part] = info;
      };
      keep(before);
      keep(after);
      if (before) send(before);
      if (after) held.push_back(Piece(after));
      if (!more) break;
      // What crosses the edge again is divided in turn.
      if (++pieces > limit) {
        delete more;
        break;
      }
      keep(more);
      piece = Piece(more);
    }
  }
  m_Rest = std::move(held);
  // Advanced last, because the edge and the move back in send both used the shift of the frame
  // just built.
  m_dRestShift += frame;

  const double align = p.Settings().alignLineLength;
  // Marks for lining up the next frame, so the last frame gets none. With a frame of 50, a width
  // of 60 and a length of 2, the pen draws (50,0)-(50,2), (49,0)-(50,0) and (50,58)-(50,60).
  if (!m_Rest.empty() && align > 0.0) {
    const double w = p.GetMaterialWidth();
    for (const line& l : {line(frame, 0.0, frame, align), line(frame - align / 2.0, 0.0, frame, 0.0),
                          line(frame, w - align, frame, w)}) {
      auto* mark = new ELine(l);
      mark->SetPlotType(PLOT_TYPE_PEN, false);
      m_PlotList.AddTail(mark);
    }
  }
}

// Waiting for the cutter

bool PlotList::WaitFor(CEvent& e, DWORD ms) {
  // Waits in short slices so that a stop is noticed between them. The last slice is cut to what is
  // left: 25 ms are waited as 10, 10 and 5.
  for (DWORD waited = 0;; waited += kLoopPoll) {
    if (e.Lock(std::min(kLoopPoll, ms - waited))) return true;
    if (Stopped() || waited + kLoopPoll >= ms) return false;
  }
}

bool PlotList::WaitForFinished() {
  Plotter& p = *m_pPlotter;
  const auto began = std::chrono::steady_clock::now();
  for (;;) {
    // A cancel sets the signal too.
    if (p.FinishedEvent().Lock(kCancelPoll)) return true;
    if (p.OutputFailed()) return false;
    // Silent since the last reply, and at least since the wait began.
    const long long waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    const DWORD limit = p.GetSilenceLimit();
    // The smaller of the two times counts, so a reply that was already old when the wait began
    // does not end it at once: 2 seconds into the wait with a last reply 40 seconds ago counts as
    // 2. A new reply starts the count afresh.
    if (std::min(waited, p.MsSinceLastReply()) >= static_cast<long long>(limit)) {
      CString why;
      why.Format("The plotter has said nothing for %lu seconds: the job ends without its finished signal.",
                 static_cast<unsigned long>((limit + 999) / 1000));
      p.AddReason(why);
      return false;
    }
  }
}

bool PlotList::AskPosition() {
  if (!Handshake() || Stopped()) return true;
  Plotter& p = *m_pPlotter;
  // Reset before the question goes out, so that a late answer to an earlier one does not count and
  // a quick answer to this one is not wiped.
  p.PositionEvent().ResetEvent();
  p.GetXY();
  if (WaitFor(p.PositionEvent(), kPositionWait)) {
    m_bNoAnswerShown = false;
    return true;
  }
  if (Stopped()) return true;  // a cancel or a failure says more
  // Said once per silence; the next answer arms it again, so repeated polling does not fill the
  // status window.
  if (!m_bNoAnswerShown) p.AddReason(kNoAnswer);
  m_bNoAnswerShown = true;
  return false;
}

void PlotList::Prepare() {
  Plotter& p = *m_pPlotter;
  if (Handshake()) {
    const bool answered = AskPosition();
    const point2d o = p.GetUserOrigin();
    // The origin must leave the plot inside the room PlotTable worked out. Otherwise Start is
    // disabled and the prompt to start or go online is not shown.
    if (!(o.x < m_Room.x && o.y < m_Room.y && o.x >= kOriginXTolerance && o.y >= 0.0)) {
      p.WithStatus([](PlotStatus& s) {
        s.EnableStart(false);
        s.AddReason("User Origin caused Out of Bounds");
      });
      return;
    }
    if (answered) p.AddReason("");
  }
  const bool online = p.OnlineEvent().IsSet();
  p.WithStatus([online](PlotStatus& s) {
    if (online)
      s.ShowWaitForStart();
    else
      s.ShowWaitForOnline();
  });
}

bool PlotList::WaitForStart() {
  Plotter& p = *m_pPlotter;
  // The table's elements are in the lists by now, so the pointer is no longer needed; callers set
  // it again before the next PlotTable.
  m_pCurTable = nullptr;
  p.SetLastFeedRate(0.0);
  p.WithStatus([](PlotStatus& s) { s.SetCancelled(false); });
  // A log file has no one to wait for and goes straight to the start commands.
  if (!LogFile()) {
    CEvent& start = p.StartEvent();
    CEvent& cancel = p.CancelEvent();
    // The Kalix handshake asks the position once and then just waits. The other asks again after
    // each turn without a START, so an origin moved in the meantime is checked anew.
    if (p.GetKalixHandshake()) {
      start.ResetEvent();
      Prepare();
      for (;;) {
        if (cancel.Lock(kCancelPoll) || Stopped()) return false;
        if (WaitFor(start, kStartPoll)) break;
      }
    } else {
      // Reset once: a START that comes while the position is asked counts.
      start.ResetEvent();
      for (;;) {
        if (cancel.Lock(kCancelPoll) || Stopped()) return false;
        if (WaitFor(start, kStartPoll)) break;
        Prepare();
      }
    }
  }
  if (p.GetPrecisionSpeedState()) p.String("low_speeds");
  // No head is current after this, so the first element selects its own.
  p.SelectDevice(-1);
  return true;
}

bool PlotList::OutputHealthy() {
  Plotter& p = *m_pPlotter;
  if (!p.OutputFailed()) return true;
  // The reasons are shown once per job, although this is called after each element.
  if (!m_bFailureShown) {
    m_bFailureShown = true;
    // The serial port's failure says what it is; a log file's goes with its own line.
    if (LogFile()) p.AddReason("Write File failed!");
    const CString why = p.GetOutputError();
    if (!why.IsEmpty()) p.AddReason(why);
  }
  return false;
}

bool PlotList::PlotLoop() {
  Plotter& p = *m_pPlotter;
  const PlotterSettings& s = p.Settings();
  if (p.GetNoHandshake()) p.PostStatus(kMsgOnline);
  for (;;) {
    // Cancel and failure are looked at before each short wait for the start signal, so either ends
    // the job even if no START ever comes.
    if (Cancelled()) {
      DestroyList(m_PlotList);
      break;
    }
    if (!OutputHealthy()) {
      DestroyList(m_PlotList);
      DestroyRest();
      return false;
    }
    // A log file gives itself the start signal.
    if (LogFile())
      p.StartEvent().SetEvent();
    else if (!p.StartEvent().Lock(kLoopPoll))
      continue;
    AskPosition();
    for (POSITION pos = m_PlotList.GetHeadPosition(); pos;) {
      entity* e = m_PlotList.GetNextEntity(pos);
      // The first cut after the pen pass: the head goes to the origin, the status window offers a
      // restart, and the old start signal is cleared so that it cannot count for the new pass.
      if (s.plotOrder == PLOT_PAUSE_AFTER_PEN && e == m_pPenCutSplit) {
        p.MoveTo(point2d());
        const bool logFile = LogFile();
        p.WithStatus([logFile](PlotStatus& st) {
          st.ShowRestartForNextPass();
          if (!logFile) st.EnableStart(true);
        });
        p.StartEvent().ResetEvent();
      }
      auto it = m_Info.find(e);
      // Elements without an entry get default values, or a mirrored text would pass its flag on to
      // the next element.
      p.SetElementInfo(it != m_Info.end() ? it->second : PlotElementInfo());
      p.PlotEntity(e);
      // A log file that cannot be written stays so: the job stops there.
      if (!OutputHealthy()) {
        DestroyList(m_PlotList);
        DestroyRest();
        return false;
      }
    }
    p.SetElementInfo(PlotElementInfo());
    DestroyList(m_PlotList);
    if (s.framing && !m_Rest.empty()) {
      // The next frame is built before the current one is closed and a new START is awaited; an
      // interrupted wait leaves the loop.
      NextFrame();
      p.FrameEndTable();
      p.OnlineEvent().ResetEvent();
      const bool started = WaitForStart();
      p.WithStatus([](PlotStatus& st) { st.ShowNextFrame(); });
      p.SelectDevice(-1);
      if (started) continue;
      break;
    }
    if (m_bNextMaterial) p.WithStatus([](PlotStatus& st) { st.ShowNextMaterial(); });
    break;
  }
  // A cancelled job posts no finished notice, trims nothing and sends no end of table.
  if (Cancelled()) return false;
  p.PostStatus(kMsgFinished, 1);
  bool dialogCancelled = false;
  p.WithStatus([&dialogCancelled](PlotStatus& st) { dialogCancelled = st.IsCancelled(); });
  if (!m_bOutOfBounds && !dialogCancelled) p.TrimMtrl();
  // Both are reset before "#EndTable" goes out: the cutter's ENDTABLE may be parsed
  // before the send returns, and the job then waits for it.
  if (!LogFile()) {
    p.StartEvent().ResetEvent();
    if (!p.GetNoHandshake()) p.FinishedEvent().ResetEvent();
  }
  p.EndTable();
  return OutputHealthy();
}

void PlotList::DestroyList(CEntityList& list) {
  // The entries are erased while the pointers are still good as keys, before the elements are
  // destroyed.
  if (!m_Info.empty())
    for (POSITION pos = list.GetHeadPosition(); pos;) m_Info.erase(list.GetNextEntity(pos));
  // The split points into this list and would be left dangling.
  if (&list == &m_PlotList) m_pPenCutSplit = nullptr;
  list.DestroyAll();
}
