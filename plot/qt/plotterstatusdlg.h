// The modeless "Plot" window of one job: the material the job needs, the choices for
// the end of each table, framing, the cutter's user origin, every command line sent,
// the cutter's mode, a running status list and a red Reason field. Start gives the
// go-ahead where the cutter does not; Cancel (or closing the window) cancels the job,
// and once the worker has ended the same button closes the window and the serial link.
//
// The worker and the reply side reach the window through PlotStatus from any thread:
// each call is queued and run on the user-interface thread in the order it came, so
// the worker never touches a widget. The getters read plain atomic values.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "controls/numedit.h"
#include "platform/qt/dialog.h"
#include "plot/eplotter.h"

class CTable;
class Material;
class Plotter;

class PlotterStatusDlg : public CDialog, public PlotStatusWindow {
  DECLARE_DYNAMIC(PlotterStatusDlg)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 185;
  // The queue's wake-up message.
  static constexpr UINT WM_PLOT_STATUS_QUEUE = WM_USER + 0x7A0;

  PlotterStatusDlg(CWnd* parent, EPlotter* facade);
  ~PlotterStatusDlg() override;

  // PlotStatusWindow (the facade, user-interface thread).
  bool CreateStatusWindow() override;
  void ShowStatusWindow() override;
  void HideStartButton() override;
  void SetMultipleImages(bool on) override { m_bMultipleImages = on; }
  void SetCloseAfterPlotting(bool on) override { m_nCloseAfterPlotting = on ? 1 : 0; }
  void Abandon() override;

  // PlotStatus (any thread).
  void Post(int message, long param) override;
  void CommandSent(const CString& line) override;
  void AddStatus(const CString& text) override;
  void AddReason(const CString& text) override;
  void ShowWaitForOnline() override;
  void ShowWaitForStart() override;
  void ShowNextMaterial() override;
  void ShowNextFrame() override;
  void ShowCopyOutOfBounds() override;
  void ShowRestartForNextPass() override;
  void ShowImageNumber(int n) override;
  void SetTitle(const CString& title) override;
  void EnableStart(bool enable) override;
  void SetItemText(int id, const CString& text) override;
  void SetMaterial(Material* material) override;
  void SetNextMaterial(Material* material) override;
  void ShowCloseButton() override;
  void RequestClose() override;
  int GetImageCount() const override { return m_nImageCount.load(); }
  bool GetCloseAfterPlotting() const override { return m_nCloseAfterPlotting.load() != 0; }
  bool IsCancelled() const override { return m_bCancelled.load(); }
  void SetCancelled(bool cancelled) override { m_bCancelled = cancelled; }

  // The window's own operations (user-interface thread).
  void AddStatusNow(const CString& text);
  void AddReasonNow(const CString& text);
  void RefreshMaterial(Material* material, CTable* table, bool force);
  // A reply that matches nothing, as the status list shows it.
  void ShowUnknownReply(const CString& line);
  // One numbered notice of the status table.
  void HandleMessage(int message, long param);

  // The texts of the lists and fields, for the window's users and tests.
  std::vector<CString> StatusLines() const;
  std::vector<CString> CommandLines() const;
  CString ReasonText() const;
  CString ItemText(int id) const;
  bool IsStartEnabled() const;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  LRESULT OnQueue(WPARAM, LPARAM);
  void OnHome();
  void OnCutLeft();
  void OnCutRight();
  void OnCloseAfter();
  void OnImageCountLeft();

 private:
  // Runs f on the user-interface thread after everything queued before it; at once
  // while the window does not exist yet (the facade filling it in).
  void Queue(std::function<void()> f);
  bool NotCancelled() const;
  // True while the plotter's window is this one, or none: a newer job's is left alone.
  bool OwnsPlotter() const;
  void EnableItem(int id, bool enable);
  void SetMode(const char* mode);
  void OnCutOff(int box, int other, bool left);
  void StepImageCount(int delta);

  CNumEdit m_ImageEdit;
  EPlotter* m_pFacade;
  Plotter* m_pPlotter;
  Material* m_pMaterial = nullptr;
  Material* m_pNextMaterial = nullptr;
  std::atomic<bool> m_bCancelled{false};
  bool m_bCutOffLeft = false;
  bool m_bCutOffRight = false;
  bool m_bInitialCutOffLeft = false;
  bool m_bInitialCutOffRight = false;
  bool m_bInitialHome = false;
  bool m_bMultipleImages = false;
  std::atomic<int> m_nCloseAfterPlotting{1};
  std::atomic<int> m_nImageCount{1};

  HWND m_hQueueWnd = nullptr;
  bool m_bClosing = false;
  std::mutex m_QueueMutex;
  std::deque<std::function<void()>> m_Queue;
};
