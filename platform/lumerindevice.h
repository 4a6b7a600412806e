// The simulated Lumerin ink-jet marking device: a thread of its own that answers status
// queries, takes data blocks into its stream reader and keeps every byte it took (and
// writes them to a capture file when it has one). It can be told to go off line, to
// run out of ink or to stall (it then answers nothing and takes nothing); whoever asks
// waits at most the time-out it gives, and a request that timed out is dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/lumerinioctl.h"
#include "platform/lumerinstream.h"
#include "platform/types.h"

class LumerinSimDevice {
 public:
  enum class Fault { none, offLine, inkOut, stall };

  // Lamp flags of query 35.
  static constexpr DWORD kPowerLamp = 0x80, kReadyLamp = 0x100, kOnLineLamp = 0x200, kErrorLamp = 0x400,
                         kInkFaultLamp = 0x800;
  // The device's own model and memory.
  static constexpr WORD kModel = 510;
  static constexpr DWORD kMemoryBytes = 0x00100000;
  // The most it keeps of what it took; a longer stream is still read and counted.
  static constexpr std::size_t kMaxKept = std::size_t{1} << 30;

  LumerinSimDevice();
  ~LumerinSimDevice();
  LumerinSimDevice(const LumerinSimDevice&) = delete;
  LumerinSimDevice& operator=(const LumerinSimDevice&) = delete;

  // Requests, from any thread; false when the device did not answer within timeoutMs.
  bool Query(WORD code, DWORD& answer, DWORD timeoutMs);
  // taken: the size, or 0 when the device refused the block.
  bool TakeBlock(const BYTE* data, std::size_t size, DWORD& taken, DWORD timeoutMs);
  bool EnableCompression(LONG flag, DWORD timeoutMs);
  bool GetInfo(LumerinDeviceInfo& info, DWORD timeoutMs);
  bool SetInfo(const LumerinDeviceInfo& info, DWORD timeoutMs);
  bool Calibrate(DWORD value, DWORD timeoutMs);

  // What the device is told.
  void SetFault(Fault fault);
  // The fault comes once the device has taken that many more blocks.
  void SetFaultAfterBlocks(std::size_t blocks, Fault fault);
  // How long the device is busy with each block it takes (0: not at all), as a device
  // marking at its own speed.
  void SetBlockTime(std::chrono::microseconds busy);
  // The answer given to a query from now on, in place of the device's own.
  void SetAnswer(WORD code, DWORD answer);
  // Every byte taken from now on is appended there as well (created anew, 0600, no link
  // followed); "" stops it.
  bool SetCaptureFile(const std::string& path);
  // As made: no fault, no busy time, own answers, nothing taken, the default record.
  void Reset();

  // What it saw.
  Fault GetFault() const;
  std::vector<BYTE> Received() const;
  std::uint64_t ReceivedCount() const;
  std::vector<std::size_t> BlockSizes() const;
  std::vector<LONG> CompressionCalls() const;
  std::vector<WORD> Queries() const;
  LumerinStreamReader::Summary Stream() const;
  LumerinDeviceInfo Info() const;
  DWORD CalibrationValue() const;

 private:
  struct Request;
  bool Ask(const std::shared_ptr<Request>& request, DWORD timeoutMs);
  void Run();
  void Serve(Request& r);
  DWORD Answer(WORD code) const;
  void Took(const BYTE* data, std::size_t size);

  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Request>> queue_;
  bool quit_ = false;

  Fault fault_ = Fault::none;
  std::chrono::microseconds blockTime_{0};
  std::size_t faultAfter_ = 0;
  Fault pendingFault_ = Fault::none;
  std::map<WORD, DWORD> answers_;
  LumerinDeviceInfo info_;
  DWORD calibration_ = 0;
  std::vector<BYTE> received_;
  std::uint64_t receivedCount_ = 0;
  std::vector<std::size_t> blocks_;
  std::vector<LONG> compression_;
  std::vector<WORD> queries_;
  LumerinStreamReader stream_;
  std::FILE* capture_ = nullptr;

  std::thread thread_;  // last: it starts once everything above is made
};
