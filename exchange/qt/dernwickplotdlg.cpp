/*
 * Sends a spooled plot to the printer from a dialog that stays usable meanwhile. OnInitDialog
 * opens the port, reads the spool file and starts a worker on that port; the timer asks the worker
 * for status when idle and shows progress while sending. The worker's callback posts
 * WM_DEVICE_DONE, and OnDeviceDone collects the results on the window's side. m_bIdle tells the
 * two states apart, and CloseDevice takes everything down in a fixed order.
 */
#include "exchange/qt/dernwickplotdlg.h"

#include "exchange/lumerinport.h"
#include "exchange/lumerinsettings.h"
#include "exchange/lumerinworker.h"
#include "exchange/qt/devicestatusdlg.h"
#include "exchange/qt/inkjetres.h"
#include "model/pattask.h"
#include "platform/hooks.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CDernwickPlotDlg, CDialog)

BEGIN_MESSAGE_MAP(CDernwickPlotDlg, CDialog)
  ON_BN_CLICKED(CDernwickPlotDlg::IDC_SETTINGS, OnSettings)
  ON_MESSAGE(CDernwickPlotDlg::WM_DEVICE_DONE, OnDeviceDone)
END_MESSAGE_MAP()

namespace {

constexpr const char* kPrinterError = "Printer Error";
constexpr const char* kWriteError = "Error writing to printer. The printer\r\nmay be turned off, or offline.";

}  // namespace

// The comma expression registers the resources before the base class receives the dialog's id,
// since base construction comes ahead of the members and the body.
CDernwickPlotDlg::CDernwickPlotDlg(CWnd* parent)
    : CDialog((RegisterInkJetResources(), IDD), parent),
      m_SettingsFile(FindLumerinSettingsFile()),
      m_SpoolFile(SpoolFilePath()) {}

// Also runs after OnCancel has closed the device; the second call finds the pointers empty and has
// nothing left to stop.
CDernwickPlotDlg::~CDernwickPlotDlg() { CloseDevice(); }

void CDernwickPlotDlg::Warn(const char* text, const char* caption) {
  MessageBoxFor(this, text, caption, MB_OK | MB_ICONWARNING);
}

BOOL CDernwickPlotDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Progress.Create(IDC_PROGRESS, this);
  m_Progress.SetRange(0, 1);
  m_Progress.EnableWindow(FALSE);
  // This return and the one after a failed open leave the dialog up without a worker or timer. The
  // handlers test for that, so Plot then does nothing and Cancel still works.
  if (IsWindowsNT()) {
    Warn("This version functions only under\r\nWindows 95/98.", "Unsupported Operating System");
    return TRUE;
  }
  m_LineOn.LoadBitmap(IDB_LINE_ON);
  m_LineOff.LoadBitmap(IDB_LINE_OFF);
  m_LampLit.LoadBitmap(IDB_LAMP_LIT);
  m_LampDark.LoadBitmap(IDB_LAMP_DARK);
  m_WarningLit.LoadBitmap(IDB_WARNING_LIT);
  m_LampSpare.LoadBitmap(IDB_LAMP_SPARE);
  if (!OpenDevice()) {
    Warn("Failed to open printer. The device driver\r\ncould not be found or the printer failed \r\nto respond.",
         kPrinterError);
    return TRUE;
  }
  m_strLineStatus = "Line ";
  ShowLinePicture();
  // The port is queried directly here, which is possible because the worker that shares it does
  // not exist yet.
  ShowStatus(ReadLumerinStatus(*m_pPort));
  // This follows OpenDevice on purpose: a good spool file replaces the compression setting that
  // opening the port produced.
  ReadSpool();
  SetTimer(kTimerId, kTickMs);
  const HWND self = GetSafeHwnd();
  // The callback captures the window handle by value and does no more than post a message, so the
  // dialog's members are not touched from it.
  m_pWorker = std::make_unique<LumerinWorker>(*m_pPort, [self] { ::PostMessage(self, WM_DEVICE_DONE, 0, 0); });
  return TRUE;
}

BOOL CDernwickPlotDlg::OpenDevice() {
  if (m_bDeviceOpened) return TRUE;
  bool compression = m_bCompression;
  m_pPort = OpenLumerinForPlot(m_SettingsFile, compression);
  if (!m_pPort) return FALSE;
  m_bCompression = compression;
  m_bDeviceOpened = true;
  return TRUE;
}

void CDernwickPlotDlg::ShowLinePicture() {
  if (auto* line = dynamic_cast<CStatic*>(GetDlgItem(IDC_LINE_PICTURE))) line->SetBitmap(m_bOnLine ? &m_LineOn : &m_LineOff);
}

void CDernwickPlotDlg::ShowStatus(const LumerinStatus& status) {
  m_bOnLine = status.online;
  m_strModel = status.model;
  m_strRevision = status.revision;
  m_strMemory = status.memory;
  ShowLinePicture();
  struct Lamp {
    int id;
    DWORD flag;
    CBitmap* lit;
  };
  const Lamp lamps[] = {{IDC_POWER, kLampPower, &m_LampLit},     {IDC_READY, kLampReady, &m_LampLit},
                        {IDC_ON_LINE, kLampOnLine, &m_LampLit},  {IDC_ERROR, kLampError, &m_WarningLit},
                        {IDC_INK_FAULT, kLampInkFault, &m_WarningLit}};
  // A lamp shows its lit picture when its flag is set and the common dark one otherwise; the two
  // fault lamps light with the warning picture.
  for (const Lamp& l : lamps)
    if (auto* picture = dynamic_cast<CStatic*>(GetDlgItem(l.id)))
      picture->SetBitmap((status.flags & l.flag) ? l.lit : &m_LampDark);
  // The revision and memory only mean something from a device on line.
  if (CWnd* w = GetDlgItem(IDC_REVISION)) w->EnableWindow(m_bOnLine);
  if (CWnd* w = GetDlgItem(IDC_MEMORY)) w->EnableWindow(m_bOnLine);
  ShowTexts();
}

void CDernwickPlotDlg::ShowTexts() {
  SetDlgItemText(IDC_MODEL, m_strModel.c_str());
  SetDlgItemText(IDC_REVISION, m_strRevision.c_str());
  SetDlgItemText(IDC_MEMORY, m_strMemory.c_str());
  SetDlgItemText(IDC_LINE_STATUS, m_strLineStatus.c_str());
}

void CDernwickPlotDlg::ReadSpool() {
  const char* problem = nullptr;
  switch (ReadSpoolFile(m_SpoolFile, m_Spool)) {
    case SpoolReadResult::ok:
      m_bCompression = m_Spool.signature == kSpoolSignature;
      return;
    case SpoolReadResult::cannotOpen:
      problem = "Couldn't open spooled file";
      break;
    case SpoolReadResult::badSignature:
      problem = "Bad spooled file signature";
      break;
  }
  MessageBoxFor(this, problem, nullptr, MB_OK | MB_ICONWARNING);
  // Without usable spool data there is nothing to send, so Plot is disabled while the dialog and
  // its status display stay.
  if (CWnd* plot = GetDlgItem(IDOK)) plot->EnableWindow(FALSE);
}

// Finds the resource id by comparing bitmap addresses. A missing control, a control without a
// bitmap or a bitmap outside the table, such as m_LampSpare, gives 0.
UINT CDernwickPlotDlg::PictureOf(int id) const {
  auto* picture = dynamic_cast<CStatic*>(GetDlgItem(id));
  const CBitmap* b = picture ? picture->GetBitmap() : nullptr;
  const std::pair<const CBitmap*, UINT> known[] = {{&m_LineOn, IDB_LINE_ON},     {&m_LineOff, IDB_LINE_OFF},
                                                   {&m_LampLit, IDB_LAMP_LIT},   {&m_LampDark, IDB_LAMP_DARK},
                                                   {&m_WarningLit, IDB_WARNING_LIT}};
  for (const auto& [bitmap, bitmapId] : known)
    if (b == bitmap) return bitmapId;
  return 0;
}

void CDernwickPlotDlg::OnTimer(UINT_PTR id) {
  if (id != kTimerId || !m_pWorker) return;
  if (!m_bIdle) {
    // OnOK set the range to the spool's size in bytes, so the count sent is the position without
    // scaling.
    m_Progress.SetPos(static_cast<int>(m_pWorker->Sent()));
    return;
  }
  if (m_bDeviceOpened && !m_pWorker->Busy()) m_pWorker->Refresh();
}

void CDernwickPlotDlg::OnOK() {
  if (!m_bDeviceOpened || !m_bIdle || !m_pWorker) return;
  // A refresh under way ends within a query's wait.
  if (!m_pWorker->WaitIdle(1000)) return;
  m_strLineStatus = "Sending ";
  ShowTexts();
  PatTask::ShowCursor(PatTask::CURSOR_WAIT);
  m_bWaiting = true;
  // The sending state is set up before Plot starts the worker, so a timer tick or a posted result
  // finds it in place.
  m_bIdle = false;
  m_Progress.EnableWindow(TRUE);
  m_Progress.SetRange(0, static_cast<int>(m_Spool.data.size()));
  m_Progress.SetPos(0);
  // When Plot does not start, no result will arrive to end the sending state, so it is ended here;
  // cancelled brings no warning.
  if (!m_pWorker->Plot(m_Spool.data.data(), m_Spool.data.size(), m_bCompression))
    EndSending(LumerinSendResult::cancelled, m_bOnLine);
}

LRESULT CDernwickPlotDlg::OnDeviceDone(WPARAM, LPARAM) {
  // A message posted before CloseDevice may still arrive after the worker is gone.
  if (!m_pWorker) return 0;
  LumerinStatus status;
  // TakeStatus stands first so that it is called during a plot too; its status is then not shown.
  // The plot result is asked for separately, as one message does not say which of the two is
  // ready.
  if (m_pWorker->TakeStatus(status) && m_bIdle) ShowStatus(status);
  LumerinPlotResult plot;
  if (m_pWorker->TakePlotResult(plot)) EndSending(plot.result, plot.online);
  return 0;
}

// Returns the dialog to idle however the plot ended, with the spool data kept, so Plot can be
// pressed again.
void CDernwickPlotDlg::EndSending(LumerinSendResult result, bool online) {
  // m_bWaiting pairs each wait cursor with one end, here or in CloseDevice.
  if (m_bWaiting) PatTask::ShowCursor(PatTask::CURSOR_END_WAIT);
  m_bWaiting = false;
  m_bIdle = true;
  m_Progress.SetPos(0);
  m_Progress.EnableWindow(FALSE);
  // A device found off line when Plot was pressed is said so too: nothing was sent.
  if (result == LumerinSendResult::writeFailed || result == LumerinSendResult::offLine)
    Warn(kWriteError, kPrinterError);
  m_strLineStatus = "Line ";
  m_bOnLine = online;
  ShowLinePicture();
  ShowTexts();
}

void CDernwickPlotDlg::OnSettings() {
  // Ignored during a plot, or when a refresh does not end within the wait, because the settings
  // dialog is given the same port.
  if (!m_bDeviceOpened || !m_bIdle || (m_pWorker && !m_pWorker->WaitIdle(1000))) return;
  CDeviceStatusDlg dialog(m_pPort.get(), this);
  dialog.DoModal();
}

void CDernwickPlotDlg::CloseDevice() {
  // The worker goes first: it stops a plot after the block in flight.
  if (m_pWorker) m_pWorker->Cancel();
  // The worker holds a reference to the port and was given a pointer into m_Spool, so it must be
  // gone before either is released below.
  m_pWorker.reset();
  if (m_bWaiting) PatTask::ShowCursor(PatTask::CURSOR_END_WAIT);
  m_bWaiting = false;
  m_bIdle = true;
  m_Spool = SpoolData();
  if (m_pPort) m_pPort->Close();
  m_pPort.reset();
  m_bDeviceOpened = false;
}

void CDernwickPlotDlg::OnCancel() {
  // The timer stops first, so no further tick is due while the device is closed and the base class
  // ends the dialog.
  KillTimer(kTimerId);
  CloseDevice();
  CDialog::OnCancel();
}
