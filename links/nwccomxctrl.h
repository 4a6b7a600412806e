// The control object behind INWCComX: its properties, the port it embeds, the 100 ms
// receive tick that turns arrived bytes into events, the captures, and the waits. It
// belongs to the thread that created it; only Write and WriteAndWait may be called from
// another thread (a plot worker), and they go out whole, one after the other.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "links/nwccomx.h"
#include "links/rxevents.h"
#include "links/serialport.h"
#include "links/timerhost.h"

// The private messages a transfer thread sends to the control's window.
enum ComXTransferMessage : UINT {
  WM_XFER_PROGRESS = 2024,
  WM_XFER_WRITE = 2025,
  WM_XFER_QUERY = 2026,
  WM_XFER_WAITFOR = 2027,
  WM_XFER_READTIMER = 2028,
  WM_XFER_READ = 2029,
};

class CNWCComXCtrl : public INWCComX {
 public:
  static constexpr float kControlVersion = 1.23f;
  static constexpr unsigned kReadTimerMs = 100;
  // A single tick hands on at most this much, whatever ReadBufferSize says.
  static constexpr LONG kMaxReadChunk = 65536;
  // The longest wait of WaitFor with no time-out of its own.
  static constexpr LONG kDefaultWaitLimitMs = 60000;

  CNWCComXCtrl();
  ~CNWCComXCtrl() override;

  // The thread's timer host; without one, Open makes one with MakeTimerHost.
  void SetTimerHost(std::unique_ptr<ITimerHost> host);
  void SetWaitLimit(LONG ms) { waitLimitMs_ = ms > 0 ? ms : kDefaultWaitLimitMs; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  CSerialPort& Port() { return port_; }

  // One read tick (the timer's callback).
  void OnTimer();
  // A transfer thread's private message, run on the control's thread.
  std::intptr_t HandleTransferMessage(UINT message, std::intptr_t wParam, std::intptr_t lParam);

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
  BOOL IsSendingFile() override { return FALSE; }

  BOOL OpenByName(const char* ConnectionName) override;
  CString SelectConnection() override;

  void AboutBox() override;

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
};
