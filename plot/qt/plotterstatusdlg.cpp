/*
 * Drives a job's modeless status window: calls from any thread become closures in a locked queue,
 * and each posted message makes the window's thread run one of them. Until CreateStatusWindow has
 * stored the handle, a closure runs at once on the caller's thread, so values can be set before
 * the controls exist. HandleMessage and the closures write the controls, while Start and Cancel
 * act back on the Plotter through commands and events. The object deletes itself in OnCancel or
 * Abandon, and both first mark the queue closed and drop the steps still waiting.
 */
#include "plot/qt/plotterstatusdlg.h"

#include <QFont>
#include <QListWidget>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "model/material.h"
#include "model/table.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/qt/dlgctrls.h"
#include "platform/settings.h"
#include "plot/plotter.h"
#include "plot/replyhandler.h"

IMPLEMENT_DYNAMIC(PlotterStatusDlg, CDialog)

BEGIN_MESSAGE_MAP(PlotterStatusDlg, CDialog)
  ON_MESSAGE(PlotterStatusDlg::WM_PLOT_STATUS_QUEUE, OnQueue)
  ON_BN_CLICKED(921, OnHome)
  ON_BN_CLICKED(922, OnCutLeft)
  ON_BN_CLICKED(923, OnCutRight)
  ON_BN_CLICKED(924, OnCloseAfter)
  ON_EN_KILLFOCUS(941, OnImageCountLeft)
END_MESSAGE_MAP()

namespace {

// Controls of the window (template 185).
enum {
  IDC_NEXT_MATERIAL = 910,
  IDC_HOME = 921,
  IDC_CUT_LEFT = 922,
  IDC_CUT_RIGHT = 923,
  IDC_CLOSE_AFTER = 924,
  IDC_IMAGE_COUNT = 941,
  IDC_USED_WIDTH = 1017,
  IDC_USED_LENGTH = 1018,
  IDC_USER_ORIGIN = 1019,
  IDC_TABLE_LINE = 1021,
  IDC_NAME = 1023,
  IDC_FRAMING_MARK = 1027,
  IDC_FRAME_NUMBER = 1029,
  IDC_FRAME_COUNT = 1030,
  IDC_FRAME_LABEL = 1070,
  IDC_FRAME_OF = 1071,
  IDC_WIDTH = 1031,
  IDC_COMMANDS = 1032,
  IDC_STATUS = 1033,
  IDC_MODE = 1039,
  IDC_REASON = 1044,
  IDC_SPIN = 1065,
  IDC_IMAGES_LINE = 1069,
  IDC_WIDTH_UNIT = 231,
  IDC_USED_UNIT = 230,
};

constexpr const char* kSection = "Plotter";
constexpr const char* kCloseAfterKey = " - ";
constexpr const char* kWaitOnline = "Wait for Online from Plotter...";
constexpr const char* kWaitStart = "Wait for Start from Plotter...";
constexpr const char* kGetXY = "#GetXY";

// Gives null when the control is missing or is not a list, so callers test the result.
QListWidget* ListOf(const CWidgetWnd& w, int id) { return qobject_cast<QListWidget*>(w.FindChildById(id)); }

// A missing or empty list gives an empty string, which differs from both wait texts, so the first
// wait notice is still added.
CString LastLine(const CWidgetWnd& w, int id) {
  QListWidget* l = ListOf(w, id);
  if (!l || l->count() == 0) return CString();
  return CString(l->item(l->count() - 1)->text().toLatin1().constData());
}

// Three decimals for the width and length fields: 12.5 becomes "12.500".
CString Fixed3(double v) {
  CString s;
  s.Format("%.3f", v);
  return s;
}

}  // namespace

// A null facade leaves the plotter null as well, and the methods then skip their plotter part. The
// cut-off settings are kept twice: one pair follows the boxes, the m_bInitial pair is what
// OnCancel writes back.
PlotterStatusDlg::PlotterStatusDlg(CWnd* parent, EPlotter* facade)
    : CDialog(IDD, parent), m_pFacade(facade), m_pPlotter(facade ? facade->GetPlotter() : nullptr) {
  if (m_pPlotter) {
    const PlotterSettings& s = m_pPlotter->Settings();
    m_bCutOffLeft = m_bInitialCutOffLeft = s.cutOffLeft;
    m_bCutOffRight = m_bInitialCutOffRight = s.cutOffRight;
    m_bInitialHome = s.homeWhenFinished;
  }
}

PlotterStatusDlg::~PlotterStatusDlg() = default;

// The queue

void PlotterStatusDlg::Queue(std::function<void()> f) {
  HWND wnd;
  {
    // The closing test, the handle and the push share one lock, so a step cannot slip into the
    // queue after the closing code has cleared it.
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    // A window on its way out takes nothing more.
    if (m_bClosing) return;
    wnd = m_hQueueWnd;
    if (wnd) m_Queue.push_back(std::move(f));
  }
  // Run outside the lock, because a step may take the same mutex again: OnCancel does, when
  // RequestClose runs it. std::mutex is not recursive.
  if (!wnd) {
    f();
    return;
  }
  ::PostMessage(wnd, WM_PLOT_STATUS_QUEUE, 0, 0);
}

// One message runs one step, oldest first. The step is moved out and the lock released before it
// runs, so it may queue more work or close the window. An empty queue is normal once closing has
// cleared it.
LRESULT PlotterStatusDlg::OnQueue(WPARAM, LPARAM) {
  std::function<void()> f;
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (m_Queue.empty()) return 0;
    f = std::move(m_Queue.front());
    m_Queue.pop_front();
  }
  // A step may close the window and delete it: nothing of this object after it.
  f();
  return 0;
}

// The facade's operations

bool PlotterStatusDlg::CreateStatusWindow() {
  if (!Create(IDD, m_pParentWnd)) return false;
  ShowWindow(SW_HIDE);
  // The handle is published only after the window has been created. Until then Queue runs its
  // steps directly, from here on it posts them.
  std::lock_guard<std::mutex> lock(m_QueueMutex);
  m_hQueueWnd = GetSafeHwnd();
  return true;
}

void PlotterStatusDlg::ShowStatusWindow() { ShowWindow(SW_SHOW); }

void PlotterStatusDlg::HideStartButton() {
  if (CWnd* start = GetDlgItem(IDOK)) start->ShowWindow(SW_HIDE);
}

// Unlike OnCancel, this sends no command, sets no event and restores no settings; the plotter is
// left alone. The object must have been made with new, and the caller's pointer is dead
// afterwards. The window may not have been created yet, hence the GetWidget test.
void PlotterStatusDlg::Abandon() {
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_bClosing = true;
    m_hQueueWnd = nullptr;
    m_Queue.clear();
  }
  m_pPlotter = nullptr;
  m_pFacade = nullptr;
  if (GetWidget()) DestroyWindow();
  delete this;
}

// Initialisation

BOOL PlotterStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pNextMaterial = nullptr;
  // The stored choice, 1 if there is none, replaces what SetCloseAfterPlotting set earlier. A call
  // that is meant to count has to come after creation.
  m_nCloseAfterPlotting = GetProfileInt(kSection, kCloseAfterKey, 1);
  CheckDlgButton(IDC_CLOSE_AFTER, m_nCloseAfterPlotting != 0 ? 1 : 0);
  const bool framing = m_pPlotter && m_pPlotter->Settings().framing;
  SetDlgItemText(IDC_FRAMING_MARK, framing ? "X" : "");
  // The frame counter is the job's only when it frames: otherwise the line goes.
  for (int id : {IDC_FRAME_LABEL, IDC_FRAME_NUMBER, IDC_FRAME_OF, IDC_FRAME_COUNT})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(framing ? SW_SHOW : SW_HIDE);
  // These five ids are the whole User Origin group of the template, its frame and labels included,
  // so no empty box is left behind.
  if (m_pPlotter && m_pPlotter->GetNoHandshake()) {
    for (int id : {901, 902, 903, 1019, 1020})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  }
  CheckDlgButton(IDC_HOME, m_bInitialHome ? 1 : 0);
  CheckDlgButton(IDC_CUT_LEFT, m_bCutOffLeft ? 1 : 0);
  CheckDlgButton(IDC_CUT_RIGHT, m_bCutOffRight ? 1 : 0);
  for (int id : {IDC_COMMANDS, IDC_STATUS})
    if (QListWidget* l = ListOf(*this, id)) l->setSelectionMode(QAbstractItemView::NoSelection);
  if (QWidget* reason = FindChildById(IDC_REASON)) {
    QPalette pal = reason->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    reason->setPalette(pal);
  }
  // Forced, so the first fill happens even if the plotter is already cancelled. It needs
  // SetMaterial to have been called before creation; otherwise the fields keep the template's
  // texts.
  if (m_pMaterial) RefreshMaterial(m_pMaterial, m_pMaterial->GetCurTable(), true);

  // The edit is set to refuse a decimal point and a minus sign; the range of 1 to 99 is applied
  // later, when the focus leaves it.
  m_ImageEdit.SubclassDlgItem(IDC_IMAGE_COUNT, this);
  m_ImageEdit.DisallowDecimal();
  m_ImageEdit.DisallowMinus();
  if (QWidget* spin = FindChildById(IDC_SPIN)) {
    // The spin's two arrows step the count, wrapping at either end.
    auto* column = new QVBoxLayout(spin);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int delta : {1, -1}) {
      auto* arrow = new QToolButton(spin);
      arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
      arrow->setObjectName(delta > 0 ? "up" : "down");
      // The spin is both the parent of the arrows and the context of the connection, so Qt removes
      // buttons and connections together with it.
      QObject::connect(arrow, &QToolButton::clicked, spin, [this, delta] { StepImageCount(delta); });
      column->addWidget(arrow);
    }
    spin->setMinimumSize(20, 24);
  }
  // Read only here, so SetMultipleImages must come before creation. Either the plain table line
  // shows, or the label, edit and spin that replace it.
  const bool images = m_bMultipleImages;
  if (CWnd* w = GetDlgItem(IDC_TABLE_LINE)) w->ShowWindow(images ? SW_HIDE : SW_SHOW);
  for (int id : {IDC_IMAGES_LINE, IDC_IMAGE_COUNT, IDC_SPIN})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(images ? SW_SHOW : SW_HIDE);
  if (images) {
    SetDlgItemText(IDC_IMAGES_LINE, "Table: 1 of ");
    SetDlgItemInt(IDC_IMAGE_COUNT, static_cast<UINT>(m_nImageCount.load()));
  }

  if (QWidget* start = FindChildById(IDOK)) {
    QFont f = start->font();
    // A QFont sized in points reports a pixel size of -1, so the unit in use is scaled: 12 pixels
    // become 18, 9 points become 13.5.
    if (f.pixelSize() > 0)
      f.setPixelSize(f.pixelSize() * 3 / 2);
    else
      f.setPointSizeF(f.pointSizeF() * 3 / 2);
    f.setBold(true);
    start->setFont(f);
  }
  // Start waits for a go-ahead: the online notice, ShowWaitForStart, ShowRestartForNextPass or
  // EnableStart(true) turns it on.
  EnableItem(IDOK, false);
  return TRUE;
}

// Fields

void PlotterStatusDlg::EnableItem(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

void PlotterStatusDlg::SetMode(const char* mode) { SetDlgItemText(IDC_MODE, mode); }

// Asks the plotter's flag, not this window's m_bCancelled. Without a plotter the job counts as not
// cancelled.
bool PlotterStatusDlg::NotCancelled() const { return !m_pPlotter || !m_pPlotter->IsCancelled(); }

bool PlotterStatusDlg::OwnsPlotter() const {
  if (!m_pPlotter) return false;
  // Starts as true so that the answer stays true if the callback is not run. The comparison is
  // between PlotStatus addresses, because that base need not sit at the start of this object.
  bool mine = true;
  m_pPlotter->WithStatus([this, &mine](PlotStatus& s) { mine = &s == static_cast<const PlotStatus*>(this); });
  return mine;
}

void PlotterStatusDlg::AddStatusNow(const CString& text) {
  QListWidget* l = ListOf(*this, IDC_STATUS);
  if (!l) return;
  l->addItem(QString::fromLatin1(text.c_str()));
  l->scrollToItem(l->item(l->count() - 1), QAbstractItemView::PositionAtTop);
}

void PlotterStatusDlg::AddReasonNow(const CString& text) {
  CString reason;
  GetDlgItemText(IDC_REASON, reason);
  // Reasons pile up in one field instead of replacing each other: "A" followed by "B" gives
  // "A\rB".
  if (!reason.IsEmpty()) reason += '\r';
  reason += text;
  SetDlgItemText(IDC_REASON, reason);
}

// Without force the fields stay as they were once the plotter is cancelled. A null material or
// table is allowed and shows as "Not specified" or "Unknown".
void PlotterStatusDlg::RefreshMaterial(Material* material, CTable* table, bool force) {
  if (!force && !NotCancelled()) return;
  CUnits& units = CTaskManager::Units;
  const CString unit = units.AbbrUnitName();
  SetDlgItemText(IDC_WIDTH_UNIT, unit);
  SetDlgItemText(IDC_USED_UNIT, unit);
  SetDlgItemText(IDC_NAME, material ? material->m_Name.c_str() : "Not specified");
  SetDlgItemText(IDC_WIDTH, material ? Fixed3(units.InchesTo(material->m_Width)).c_str() : "Unknown");
  if (table) {
    const point2d max = table->GetTableMaxPt();
    const double width = material ? material->m_Width : 0.0;
    // Added in inches and converted afterwards: a width of 24 and a max.y of -4 show 20.000 when
    // the unit is the inch. Without a material the width counts as 0.
    SetDlgItemText(IDC_USED_WIDTH, Fixed3(units.InchesTo(width + max.y)));
    SetDlgItemText(IDC_USED_LENGTH, Fixed3(units.InchesTo(max.x)));
  } else {
    SetDlgItemText(IDC_USED_WIDTH, "Unknown");
    SetDlgItemText(IDC_USED_LENGTH, "Unknown");
  }
  CString line = "Table: 1 of 1";
  if (material) {
    const int n = material->m_Tables.GetSize();
    int place = -1;
    for (int i = 0; i < n; ++i)
      if (material->m_Tables[i] == table) place = i;
    // With three tables, the second one shows "Table: 2 of 3". A table not in the material's list
    // counts as one more, so it shows "Table: 4 of 4".
    line.Format("Table: %d of %d", place >= 0 ? place + 1 : n + 1, place >= 0 ? n : n + 1);
  }
  SetDlgItemText(IDC_TABLE_LINE, line);
  SetDlgItemText(IDC_NEXT_MATERIAL, m_pNextMaterial ? m_pNextMaterial->m_Name.c_str() : "None");
}

void PlotterStatusDlg::ShowUnknownReply(const CString& line) {
  AddReasonNow("Received an unknown message from plotter");
  // The cleaned text can be empty; then only the reason is added, and no blank status row.
  const CString shown = PlotterReplyHandler::CleanText(line.str());
  if (!shown.IsEmpty()) AddStatusNow(shown);
}

// The numbered notices

void PlotterStatusDlg::HandleMessage(int message, long param) {
  // After a cancel, late notices such as the online one must not change the mode or enable Start
  // again. Plain error lines are still shown.
  const bool live = NotCancelled();
  // Keeps the window up after a machine fault so its status lines can be read. The profile is not
  // written, so the stored choice holds for the next window.
  auto keepOpen = [this] { m_nCloseAfterPlotting = 0; };
  switch (message) {
    case kMsgFinished: AddStatusNow("Finished plotting all entities."); break;
    case kMsgOffline:
      EnableItem(IDOK, false);
      SetMode("Offline");
      break;
    case kMsgOnline:
      if (!live) break;
      SetMode("OnLine");
      AddStatusNow("Ready");
      EnableItem(IDOK, true);
      break;
    case kMsgDigitize:
      if (!live) break;
      SetMode("Digitize");
      AddStatusNow("Digitize");
      SetDlgItemText(IDC_NAME, "Unknown");
      SetDlgItemText(IDC_WIDTH, "Unknown");
      SetDlgItemText(IDC_USED_WIDTH, "Unknown");
      SetDlgItemText(IDC_USED_LENGTH, "");
      SetDlgItemText(IDC_TABLE_LINE, "Table: 1 of 1");
      break;
    case kMsgPosition:
      if (m_pPlotter) {
        CString s;
        s.Format("%.2f, %.2f", m_pPlotter->GetUserOrigin().x, m_pPlotter->GetUserOrigin().y);
        SetDlgItemText(IDC_USER_ORIGIN, s);
      }
      break;
    case kMsgReplyOffline:
      if (!live) break;
      EnableItem(IDOK, false);
      SetMode("Offline");
      break;
    case kMsgReplyPlot:
      if (live) SetMode("OnLine");
      break;
    case kMsgEStop: AddStatusNow("Hit E-Stop"); break;
    case kMsgStart:
      EnableItem(IDOK, false);
      EnableItem(IDC_IMAGE_COUNT, false);
      if (live) AddStatusNow("Moving...");
      break;
    case kMsgPause: AddStatusNow("Pause"); break;
    case kMsgResume: AddStatusNow("Resume"); break;
    case kMsgCancel: AddStatusNow("Cancel"); break;
    case kMsgRestart: AddStatusNow("Re-Start"); break;
    case kMsgEndTable:
      if (!live) break;
      AddStatusNow("End Table");
      SetMode("Offline");
      EnableItem(IDOK, false);
      break;
    case kMsgBreak: AddStatusNow("The hardware detected a break condition"); break;
    case kMsgNotSelected: AddStatusNow("A parallel device is not selected"); break;
    case kMsgFraming: AddStatusNow("The hardware detected a framing error"); break;
    case kMsgIOError: AddStatusNow("An I/O error occurred during communications with the device"); break;
    case kMsgModeError: AddStatusNow("The requested mode is not supported"); break;
    case kMsgOutOfPaper: AddStatusNow("A parallel device signaled that it is out of paper"); break;
    case kMsgOverrun: AddStatusNow("A character-buffer overrun has occurred"); break;
    case kMsgTimeout: AddStatusNow("A time-out occurred on a parallel device"); break;
    case kMsgInputOverflow: AddStatusNow("An input buffer overflow has occurred"); break;
    case kMsgLineError:
      // A line without errors says nothing; a parity error and a full output queue
      // are told like the other errors.
      if (param == static_cast<long>(CE_RXPARITY)) AddStatusNow("The hardware detected a parity error");
      if (param == static_cast<long>(CE_TXFULL)) AddStatusNow("The output buffer was full when a character was sent");
      break;
    case kMsgWaitCts: AddStatusNow("Transmittion waiting for CTS signal"); break;
    case kMsgWaitDsr: AddStatusNow("Transmittion waiting for DSR signal"); break;
    case kMsgWaitRlsd: AddStatusNow("Transmittion waiting for RLSD signal"); break;
    case kMsgXoffReceived: AddStatusNow("Transmittion waiting, XOFF char received"); break;
    case kMsgXoffSent: AddStatusNow("Transmittion waiting, XOFF char sent"); break;
    case kMsgEofSent: AddStatusNow("EOF character sent"); break;
    case kMsgCharWaiting: AddStatusNow("Character waiting for Transmittion"); break;
    case kMsgNoStatus: break;
    case kMsgDigitized:
      if (m_pPlotter) {
        CString s;
        s.Format("Enter Point %.2f, %.2f", m_pPlotter->GetCurrentPosX(), m_pPlotter->GetCurrentPosY());
        AddStatusNow(s);
      }
      break;
    case kMsgPowerFail:
      AddStatusNow("Power Fail or Power Glitch");
      keepOpen();
      break;
    case kMsgLimitDetect: {
      static const char* const kAxes[] = {"", " XaLow", " XbLow", " YLow", " XHi", " YHi"};
      CString s = "Limit Detect";
      // The range test keeps the index inside the table; entry 0 is only a filler. A param of 3
      // gives "Limit Detect YLow".
      s += param >= 1 && param <= 5 ? kAxes[param] : "location undetermined.";
      AddStatusNow(s);
      keepOpen();
      break;
    }
    case kMsgTokenNotFound:
      AddStatusNow("Error 2: token not found....");
      keepOpen();
      break;
    case kMsgOutOfBounds:
      AddStatusNow("Out of bounds");
      keepOpen();
      break;
    case kMsgNotHomed:
      AddStatusNow("Machine Not Homed!");
      keepOpen();
      break;
    default: break;
  }
}

// PlotStatus: every call queued for the user-interface thread

void PlotterStatusDlg::Post(int message, long param) {
  // Here and in the calls below the arguments are captured by value, because the step may run
  // after the caller has returned.
  Queue([this, message, param] { HandleMessage(message, param); });
}

void PlotterStatusDlg::CommandSent(const CString& line) {
  // This command stays out of the command list. The whole line is compared, so the same text with
  // anything added would be listed.
  if (line == kGetXY) return;
  Queue([this, line] {
    if (QListWidget* l = ListOf(*this, IDC_COMMANDS)) l->addItem(QString::fromLatin1(line.c_str()));
  });
}

void PlotterStatusDlg::AddStatus(const CString& text) {
  Queue([this, text] { AddStatusNow(text); });
}

void PlotterStatusDlg::AddReason(const CString& text) {
  Queue([this, text] { AddReasonNow(text); });
}

void PlotterStatusDlg::ShowWaitForOnline() {
  Queue([this] {
    // A repeated wait adds no second line while the first is still the last row, but Start is
    // disabled every time.
    if (LastLine(*this, IDC_STATUS) != kWaitOnline) AddStatusNow(kWaitOnline);
    EnableItem(IDOK, false);
  });
}

void PlotterStatusDlg::ShowWaitForStart() {
  Queue([this] {
    // Leaves before touching Start, so a repeated call does not revive a button disabled since, as
    // OnOK does without the handshake.
    if (LastLine(*this, IDC_STATUS) == kWaitStart) return;
    AddStatusNow(kWaitStart);
    EnableItem(IDOK, true);
  });
}

void PlotterStatusDlg::ShowNextMaterial() {
  Queue([this] {
    AddStatusNow("Reposition For Next Material ...");
    if (m_pMaterial) RefreshMaterial(m_pMaterial, m_pMaterial->GetCurTable(), false);
  });
}

void PlotterStatusDlg::ShowNextFrame() {
  Queue([this] { AddStatusNow("Reposition For Next Frame ..."); });
}

void PlotterStatusDlg::ShowCopyOutOfBounds() {
  Queue([this] { AddReasonNow("Copy Out Of Bounds..."); });
}

void PlotterStatusDlg::ShowRestartForNextPass() {
  Queue([this] {
    AddStatusNow("Re-Start when ready for next pass...");
    if (m_pPlotter && !m_pPlotter->IsLogFilePort()) EnableItem(IDOK, true);
  });
}

void PlotterStatusDlg::ShowImageNumber(int n) {
  Queue([this, n] {
    CString s;
    // Only the label before the edit changes; the total stays in the edit. With 5 there, an n of 2
    // reads "Table: 2 of 5".
    s.Format("Table: %d of ", n);
    SetDlgItemText(IDC_IMAGES_LINE, s);
  });
}

void PlotterStatusDlg::SetTitle(const CString& title) {
  Queue([this, title] { SetWindowText(title); });
}

void PlotterStatusDlg::EnableStart(bool enable) {
  Queue([this, enable] { EnableItem(IDOK, enable); });
}

void PlotterStatusDlg::SetItemText(int id, const CString& text) {
  Queue([this, id, text] { SetDlgItemText(id, text); });
}

void PlotterStatusDlg::SetMaterial(Material* material) {
  // Stores the pointer and redraws nothing; creation or ShowNextMaterial does that. The window
  // does not own the material, which must stay valid as long as a refresh can use it.
  Queue([this, material] { m_pMaterial = material; });
}

void PlotterStatusDlg::SetNextMaterial(Material* material) {
  Queue([this, material] { m_pNextMaterial = material; });
}

void PlotterStatusDlg::ShowCloseButton() {
  // Only the caption changes. The button keeps its id and still runs OnCancel.
  Queue([this] { SetDlgItemText(IDCANCEL, "&Close"); });
}

void PlotterStatusDlg::RequestClose() {
  // OnCancel returns without closing while WorkerRunningEvent is set, so the worker must have
  // reset that event before this step runs.
  Queue([this] { OnCancel(); });
}

// Buttons and boxes

void PlotterStatusDlg::OnOK() {
  // The base class is not called, so Start does not close the window. A window whose plotter now
  // belongs to a newer job does nothing.
  if (!m_pPlotter || !OwnsPlotter()) return;
  Plotter& p = *m_pPlotter;
  // With a log file or no handshake the start event is set right here. Otherwise only "#Start"
  // goes out and the event is not touched.
  if (p.IsLogFilePort() || p.GetNoHandshake()) {
    p.StartEvent().SetEvent();
    if (m_pFacade && m_pFacade->GetHostType() == HOST_HPGL) p.Send("IN;BP;");
  } else {
    p.Send("#Start");
  }
  // Disabled at once, so a second press cannot set the start event again.
  if (p.GetNoHandshake()) EnableItem(IDOK, false);
}

// Usually runs twice. While the worker runs, the first call sends the cancel, sets the events and
// returns with the window still open. A later call, from RequestClose or the button, finds the
// running event reset and goes on to close.
void PlotterStatusDlg::OnCancel() {
  Plotter* p = m_pPlotter;
  const bool mine = OwnsPlotter();
  if (p && mine) {
    p->Send("#Cancel");
    // Each of these is set so that a worker waiting on any one of them is released.
    for (CEvent* e : {&p->DigitizedEvent(), &p->PositionEvent(), &p->FinishedEvent(), &p->CancelEvent()})
      e->SetEvent();
  }
  m_bCancelled = true;
  // The worker ends on the events and asks for the close itself.
  if (p && mine && p->WorkerRunningEvent().IsSet()) return;
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_bClosing = true;
    m_hQueueWnd = nullptr;
    m_Queue.clear();
  }
  if (p && mine) {
    // The boxes write straight into the plotter's own settings, so the values from before this
    // window are put back: the choices last for one job.
    PlotterSettings& s = p->Settings();
    s.cutOffLeft = m_bInitialCutOffLeft;
    s.cutOffRight = m_bInitialCutOffRight;
    s.homeWhenFinished = m_bInitialHome;
    // The plotter has to let go of this window before it is deleted below, or it would keep a
    // dangling pointer.
    p->SetStatusDlg(nullptr);
    p->DestroyCommunicator();
  }
  DestroyWindow();
  // No member may be touched after this, here or in a caller; OnQueue therefore returns right
  // after its step.
  delete this;
}

void PlotterStatusDlg::OnHome() {
  if (m_pPlotter) m_pPlotter->Settings().homeWhenFinished = IsDlgButtonChecked(IDC_HOME) != 0;
}

// The two sides exclude each other. Ticking Left clears the Right flag and box and greys that box;
// unticking Left enables it again, so both can be off. The plotter's settings follow each click.
void PlotterStatusDlg::OnCutOff(int box, int other, bool left) {
  const bool on = IsDlgButtonChecked(box) != 0;
  bool& mine = left ? m_bCutOffLeft : m_bCutOffRight;
  bool& theirs = left ? m_bCutOffRight : m_bCutOffLeft;
  mine = on;
  if (on) {
    theirs = false;
    CheckDlgButton(other, 0);
  } else {
    CheckDlgButton(other, theirs ? 1 : 0);
  }
  EnableItem(other, !on);
  if (m_pPlotter) {
    m_pPlotter->Settings().cutOffLeft = m_bCutOffLeft;
    m_pPlotter->Settings().cutOffRight = m_bCutOffRight;
  }
}

void PlotterStatusDlg::OnCutLeft() { OnCutOff(IDC_CUT_LEFT, IDC_CUT_RIGHT, true); }

void PlotterStatusDlg::OnCutRight() { OnCutOff(IDC_CUT_RIGHT, IDC_CUT_LEFT, false); }

void PlotterStatusDlg::OnCloseAfter() {
  // Flips the stored flag instead of reading the box, and saves it at once for the next window.
  m_nCloseAfterPlotting = m_nCloseAfterPlotting.load() ? 0 : 1;
  WriteProfileInt(kSection, kCloseAfterKey, m_nCloseAfterPlotting.load());
}

void PlotterStatusDlg::OnImageCountLeft() {
  // An entry that holds no number keeps the count it had.
  CUnits units;
  double value = m_nImageCount.load();
  m_ImageEdit.Validate(value, 1.0, 99.0, &units);
  m_nImageCount = static_cast<int>(value);
  // Written back so the edit shows the same number that GetImageCount gives the worker.
  SetDlgItemInt(IDC_IMAGE_COUNT, static_cast<UINT>(m_nImageCount.load()));
}

void PlotterStatusDlg::StepImageCount(int delta) {
  // Steps from the stored count, not from text still being typed. Up from 99 gives 1, and down
  // from 1 gives 99.
  int n = m_nImageCount.load() + delta;
  if (n > 99) n = 1;
  if (n < 1) n = 99;
  m_nImageCount = n;
  SetDlgItemInt(IDC_IMAGE_COUNT, static_cast<UINT>(n));
}

// What the window shows

std::vector<CString> PlotterStatusDlg::StatusLines() const {
  // A copy, oldest row first. It reads the list widget itself, so it belongs on the user-interface
  // thread, like the getters below.
  std::vector<CString> out;
  if (QListWidget* l = ListOf(*this, IDC_STATUS))
    for (int i = 0; i < l->count(); ++i) out.emplace_back(l->item(i)->text().toLatin1().constData());
  return out;
}

std::vector<CString> PlotterStatusDlg::CommandLines() const {
  std::vector<CString> out;
  if (QListWidget* l = ListOf(*this, IDC_COMMANDS))
    for (int i = 0; i < l->count(); ++i) out.emplace_back(l->item(i)->text().toLatin1().constData());
  return out;
}

CString PlotterStatusDlg::ReasonText() const {
  CString s;
  GetDlgItemText(IDC_REASON, s);
  return s;
}

CString PlotterStatusDlg::ItemText(int id) const {
  CString s;
  GetDlgItemText(id, s);
  return s;
}

bool PlotterStatusDlg::IsStartEnabled() const {
  QWidget* w = FindChildById(IDOK);
  // Also false when there is no Start control, as before creation.
  return w && w->isEnabled();
}
