// "Plot to Dernwick Plotter" (dialog 336): opens the Lumerin ink-jet device, shows its
// state with five lamps, the line picture and the model, revision and memory fields,
// and on Plot streams the spool file the table was rasterised into to the device, with
// a progress bar. Se&ttings shows the device's timing values (CDeviceStatusDlg).
//
// The device work runs on the dialog's worker (exchange/lumerinworker.h): the status
// refresh every 125 ms while idle, and the plot; the dialog stays responsive whatever
// the device does, and Cancel or closing stops a plot and closes the device at once.
#pragma once

#include <memory>
#include <string>

#include "exchange/lumerinstatus.h"
#include "exchange/spoolfile.h"
#include "platform/dc.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"

class CLumerinPort;
class LumerinWorker;

class CDernwickPlotDlg : public CDialog {
  DECLARE_DYNAMIC(CDernwickPlotDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 336;
  static constexpr int IDC_REVISION = 1030, IDC_MEMORY = 1034, IDC_MODEL = 1035, IDC_LINE_STATUS = 1036,
                       IDC_LINE_PICTURE = 1040, IDC_POWER = 1052, IDC_READY = 1053, IDC_ON_LINE = 1054,
                       IDC_ERROR = 1055, IDC_INK_FAULT = 1056, IDC_SETTINGS = 1065, IDC_PROGRESS = 1133;
  static constexpr UINT IDB_LINE_ON = 3210, IDB_LINE_OFF = 129, IDB_LAMP_DARK = 144, IDB_LAMP_LIT = 145,
                        IDB_LAMP_SPARE = 146, IDB_WARNING_LIT = 147;
  static constexpr UINT_PTR kTimerId = 0;
  static constexpr UINT kTickMs = 125;
  // Posted by the worker when a job has ended.
  static constexpr UINT WM_DEVICE_DONE = WM_USER + 0x336;

  explicit CDernwickPlotDlg(CWnd* parent = nullptr);
  ~CDernwickPlotDlg() override;

  // Where the device settings and the spool file are (set before DoModal); by default
  // the settings file beside the program and this run's spool file.
  std::string m_SettingsFile;
  std::string m_SpoolFile;

  BOOL OnInitDialog() override;
  // Plot.
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;

  // The dialog's state, as its users and tests see it.
  bool IsDeviceOpened() const { return m_bDeviceOpened; }
  bool IsIdle() const { return m_bIdle; }
  bool IsOnLine() const { return m_bOnLine; }
  bool GetCompression() const { return m_bCompression; }
  std::size_t GetSpoolBytes() const { return m_Spool.data.size(); }
  CLumerinPort* GetPort() const { return m_pPort.get(); }
  const CProgressCtrl& Progress() const { return m_Progress; }
  // The picture a lamp (1052 to 1056) or the line picture (1040) shows: its bitmap id,
  // 0 for none.
  UINT PictureOf(int id) const;

 protected:
  void OnSettings();
  LRESULT OnDeviceDone(WPARAM, LPARAM);

 private:
  BOOL OpenDevice();
  void ShowStatus(const LumerinStatus& status);
  void ShowTexts();
  void ShowLinePicture();
  void ReadSpool();
  void EndSending(LumerinSendResult result, bool online);
  void CloseDevice();
  void Warn(const char* text, const char* caption);

  std::string m_strModel, m_strRevision, m_strMemory, m_strLineStatus;
  SpoolData m_Spool;
  bool m_bIdle = true;
  bool m_bDeviceOpened = false;
  bool m_bOnLine = false;
  bool m_bCompression = false;
  bool m_bWaiting = false;  // the wait cursor is on
  std::unique_ptr<CLumerinPort> m_pPort;
  std::unique_ptr<LumerinWorker> m_pWorker;
  CBitmap m_LineOn, m_LineOff, m_LampLit, m_LampDark, m_WarningLit, m_LampSpare;
  CProgressCtrl m_Progress;
};
