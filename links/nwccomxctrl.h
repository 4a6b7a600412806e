// The control object behind INWCComX: its properties, the port it embeds, the 100 ms
// receive tick that turns arrived bytes into events, the captures, the waits and the
// file transfers. It belongs to the thread that created it; only Write and WriteAndWait
// may be called from another thread (a plot worker), and they go out whole, one after
// the other. A transfer runs on a worker thread of its own, which reaches the port only
// through requests the control's thread runs (transferchannel.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "links/jobfile.h"
#include "links/nwccomx.h"
#include "links/rxevents.h"
#include "links/serialport.h"
#include "links/timerhost.h"
#include "links/transferchannel.h"
#include "platform/syncevent.h"
#include "translator/tarvex.h"

class CNWCComXCtrl : public INWCComX {
 public:
  static constexpr float kControlVersion = 1.23f;
  static constexpr unsigned kReadTimerMs = 100;
  // A single tick hands on at most this much, whatever ReadBufferSize says.
  static constexpr LONG kMaxReadChunk = 65536;
  // The longest wait of WaitFor with no time-out of its own.
  static constexpr LONG kDefaultWaitLimitMs = 60000;
  // The smallest ReadBufferSize: a tick reads ReadBufferSize - 2 bytes.
  static constexpr LONG kMinReadBufferSize = 3;

  // How long a transfer waits for the controller and for the control's own thread, in
  // milliseconds. Every wait of a transfer has one of these bounds.
  struct TransferLimits {
    int answerMs = 10000;   // the pre-job table up to its end, the answer to a restart point
    int stallMs = 30000;    // the port took no byte of the job for this long
    int requestMs = 60000;  // the control's thread did not run a request of the worker
  };
  TransferLimits transferLimits;

  CNWCComXCtrl();
  ~CNWCComXCtrl() override;
  // Objects of the class alive in the process (the module may not unload while any is).
  static int LiveObjects() { return live_.load(); }

  // The thread's timer host; without one, Open makes one with MakeTimerHost.
  void SetTimerHost(std::unique_ptr<ITimerHost> host);
  void SetWaitLimit(LONG ms) { waitLimitMs_ = ms > 0 ? ms : kDefaultWaitLimitMs; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  CSerialPort& Port() { return port_; }

  // One read tick (the timer's callback).
  void OnTimer();
  // A transfer thread's request, run on the control's thread.
  void HandleTransferRequest(TransferRequest& request);
  // Why the last transfer ended early (the controller stopped taking data, the line
  // ended, no answer came); empty when it ran to its end or was cancelled.
  CString GetTransferError() const;
  // The file type of the last TranslateFile or RestartFile.
  int GetFileType() const { return fileType_; }

  short GetPort() const override { return port_number_; }
  void SetPort(short Port) override;
  LONG GetBaud() const override { return baud_; }
  void SetBaud(LONG Baud) override;
  short GetParity() const override { return parity_; }
  void SetParity(short Parity) override;
  CString GetProjectFile() const override { return projectFile_; }
  void SetProjectFile(const char* ProjectFile) override;
  float GetControlVersion() const override { return kControlVersion; }
  float GetTranslatorVersion() const override;
  LONG GetReadBufferSize() const override { return readBufferSize_; }
  void SetReadBufferSize(LONG Size) override;
  LONG GetWriteBufferSize() const override { return writeBufferSize_; }
  void SetWriteBufferSize(LONG Size) override;

  BOOL Open() override;
  BOOL IsOpen() override { return port_.IsOpen(); }
  void Close() override;
  LONG Write(const char* Data, LONG Size) override;
  BOOL WriteAndWait(const char* Data, LONG Size, LONG TimeOut) override;
  BOOL WaitFor(const char* Data, LONG TimeOut) override;
  BOOL CaptureInput(const char* FileName) override;
  BOOL CaptureOutput(const char* FileName) override;
  short IsCapturing() override;
  void GetStatus(COMSTAT* pComStatus, DWORD* Errors) override;
  void GetDCB(DCB* pDCB) override;
  void SetDCB(const DCB* pDCB) override;

  BOOL EnterSecureMode() override;
  BOOL ExitSecureMode() override;
  BOOL IsSecureMode() override { return port_.IsPacketMode(); }

  short GetInterpreter() override;
  BOOL GoNative() override;
  BOOL WriteCommandByte(short Byte) override;
  void Pause() override;
  void EStop() override;
  BOOL RebootLoadInit(BOOL bWaitFor) override;
  BOOL RebootNoLoadInit(BOOL bWaitFor) override;
  BOOL RebootLoadMonitor(BOOL bWaitFor) override;
  BOOL RebootMonitor(BOOL bWaitFor) override;

  BOOL SendFile(const char* FileName, BOOL IsBinary) override;
  BOOL TranslateFile(const char* FileName) override;
  BOOL RestartFile(const char* FileName, BOOL IsBinary, double X, double Y,
                   double Tolerance) override;
  void CancelFileTransfer() override;
  BOOL IsSendingFile() override;

  BOOL OpenByName(const char* ConnectionName) override;
  CString SelectConnection() override;

  void AboutBox() override;
  // The Properties verb: the control's property page (Port, Baud, Parity); true when
  // the page was left with OK.
  bool ShowPropertyPage();

  void Advise(INWCComXEvents* sink) override;
  void Unadvise(INWCComXEvents* sink) override;

 private:
  // A capture file: every byte written as CaptureText makes it.
  class Capture {
   public:
    ~Capture() { Close(); }
    // False with errno when the file cannot be made or another holds it.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    void Write(std::string_view bytes);

   private:
    int fd_ = -1;
  };

  // The receive tick's view of the control.
  class RxTarget : public IRxTarget {
   public:
    explicit RxTarget(CNWCComXCtrl& c) : c_(c) {}
    bool InputCaptureOpen() const override { return c_.inputCapture_.IsOpen(); }
    void WriteInputCapture(std::string_view text) override { c_.inputCapture_.Write(text); }
    void CloseInputCapture() override { c_.inputCapture_.Close(); }
    void FireRXChars(const std::string& text) override { c_.FireRXChars(text); }
    void FireRXNull() override { c_.FireRXNull(); }

   private:
    CNWCComXCtrl& c_;
  };

  void RequireOpen() const;
  LONG WriteThrough(const char* data, LONG size);
  void TimerOn();
  void TimerOff();
  bool OnOwnThread() const { return std::this_thread::get_id() == owner_; }
  void FireRXChars(const std::string& text);
  void FireRXNull();
  void FirePortClosed(LONG error);
  void FireProgress(short percent);
  static void Sleep(int ms);
  // WaitFor's loop without the read timer: true when want arrived within limitMs.
  bool WaitText(std::string_view want, long long limitMs);

  // File transfers (filetransfer.cpp).
  void ReadPreJobTable();
  void PrepareTranslation(const char* FileName);
  void OpenJob(const char* FileName);
  int JobFileType();
  void StartTransfer(void (CNWCComXCtrl::*body)());
  void ReapTransfer();
  void SendFileThread();
  void TranslateFileThread();
  void RestartFileThread();
  TarvexContext* StartTranslator(TarvexHost& host, unsigned mode);
  void TranslateJob(TarvexContext* job, const std::function<long long()>& atBreak);
  char RestartAnswer();
  // Worker side: a request run on the control's thread; false when it was not run.
  bool Request(TransferRequest& request);
  std::intptr_t TransferWrite(std::string_view bytes, bool capture);
  void TransferProgress(short percent, bool wait);
  bool TransferStopped();
  void TransferFailed(const CString& why);
  void FinishTransfer();
  // Owner side of a write request.
  std::intptr_t WriteForTransfer(std::string_view bytes, bool capture);
  void NoteTransferError(const CString& why);
  // The translator's host: its output reaches the port through write requests.
  static intptr_t TranslatorNotify(TarvexHost* host, const TarvexNotify* record);
  static void TranslatorSleep(TarvexHost* host, int ms);
  intptr_t TranslatorOutput(const char* data, int count);

  CSerialPort port_;
  short port_number_ = 1;
  LONG baud_ = 9600;
  short parity_ = 0;
  CString projectFile_;
  LONG readBufferSize_ = 5000;
  LONG writeBufferSize_ = 5000;
  bool modified_ = false;
  LONG waitLimitMs_ = kDefaultWaitLimitMs;
  Capture inputCapture_;
  Capture outputCapture_;
  std::unique_ptr<ITimerHost> timer_;
  std::vector<INWCComXEvents*> sinks_;
  std::recursive_mutex writeMutex_;
  std::thread::id owner_;

  // The running transfer. The start methods fill these on the control's thread; the
  // worker owns them until it ends.
  JobFile transferFile_;
  bool binary_ = false;
  std::string options_;   // the controller's pre-job table
  std::string settings_;  // ProjectFile when the transfer started
  int fileType_ = 0;
  double restartXY_[2] = {0, 0};
  double tolerance_ = 0;
  std::atomic<bool> sending_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> stopped_{false};
  // Per control: a cancel stops this control's transfer only.
  CEvent stopTransfer_;
  CEvent transferDone_;
  TransferChannel channel_;
  std::thread worker_;
  std::chrono::steady_clock::time_point lastTaken_;
  mutable std::mutex errorMutex_;
  CString transferError_;
  static inline std::atomic<int> live_{0};
};
