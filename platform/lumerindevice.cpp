/*
 * Runs a simulated device on its own thread, fed through a queue of requests. The public calls
 * pack a Request and pass it to Ask, which queues it and waits; Run takes requests one at a time,
 * has Serve carry them out and wakes the askers. One mutex guards the queue, the settings and the
 * logs, and Run releases it only while waiting for work or busy with a block. Setters that can end
 * a stall must also wake Run.
 */
#include "platform/lumerindevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

LumerinDeviceInfo DefaultInfo() {
  LumerinDeviceInfo i;
  i.portDelayNormal = 2;
  i.portDelayStrobe = 1;
  i.clockDelay = 4;
  i.portWait = 20;
  i.commandDelay = 10;
  i.busyDelay = 100;
  i.compression = 1;
  return i;
}

}  // namespace

// Shared by the asker and the queue, so an asker whose time ran out can return while the device
// thread still holds and writes the request.
struct LumerinSimDevice::Request {
  enum class Kind { query, block, compression, getInfo, setInfo, calibrate } kind;
  WORD code = 0;
  std::vector<BYTE> data;
  LONG flag = 0;
  DWORD value = 0;
  LumerinDeviceInfo info;
  DWORD answer = 0;
  bool done = false;
};

LumerinSimDevice::LumerinSimDevice() : info_(DefaultInfo()), thread_([this] { Run(); }) {}

// The mutex must be free before join, because Run needs it to see quit_. The capture file is
// closed only after the join, when the thread can no longer write to it.
LumerinSimDevice::~LumerinSimDevice() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    quit_ = true;
  }
  work_.notify_all();
  done_.notify_all();
  thread_.join();
  if (capture_) std::fclose(capture_);
}

bool LumerinSimDevice::Ask(const std::shared_ptr<Request>& request, DWORD timeoutMs) {
  std::unique_lock<std::mutex> l(mutex_);
  if (quit_) return false;
  queue_.push_back(request);
  work_.notify_all();
  // The wait also ends when the device quits, so done is checked once more: only a served request
  // counts as answered.
  if (done_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return request->done || quit_; }) &&
      request->done)
    return true;
  // Not served in time: a request still waiting is dropped, so a stalled device that
  // wakes up does not take a block its sender already gave up on.
  queue_.erase(std::remove(queue_.begin(), queue_.end(), request), queue_.end());
  return false;
}

void LumerinSimDevice::Run() {
  std::unique_lock<std::mutex> l(mutex_);
  for (;;) {
    // A stall leaves requests in the queue, where they are either served once the fault changes or
    // removed by Ask when their time runs out.
    work_.wait(l, [&] { return quit_ || (!queue_.empty() && fault_ != Fault::stall); });
    if (quit_) return;
    std::shared_ptr<Request> r = queue_.front();
    queue_.pop_front();
    Serve(*r);
    // Busy with the block: nothing else is served meanwhile, but the device can be told.
    if (r->kind == Request::Kind::block && blockTime_.count() > 0) {
      // Copied while the lock is held, since SetBlockTime may change the member during the sleep.
      const auto busy = blockTime_;
      l.unlock();
      std::this_thread::sleep_for(busy);
      l.lock();
    }
    // Set only after the busy time, so the sender of a block waits for the marking as well. All
    // askers share done_, hence notify_all; each checks its own request.
    r->done = true;
    done_.notify_all();
  }
}

DWORD LumerinSimDevice::Answer(WORD code) const {
  // A preset answer wins over everything below, including the effect of a fault.
  if (auto it = answers_.find(code); it != answers_.end()) return it->second;
  const bool online = fault_ == Fault::none || fault_ == Fault::inkOut;
  switch (code) {
    case 4:
    case 75:
      // Off line the device still answers: the answered bit is set and the ready word is left out.
      return LUMERIN_ANSWERED | (online ? LUMERIN_READY_WORD : 0);
    case 13:
      return LUMERIN_ANSWERED | kModel;
    case 14:
      return LUMERIN_ANSWERED | 2;
    case 15:
      return LUMERIN_ANSWERED | 7;
    case 20:
      // The memory size goes out in two halves: 0x00100000 gives 0x10 for code 20 and 0 for code
      // 21.
      return LUMERIN_ANSWERED | (kMemoryBytes >> 16);
    case 21:
      return LUMERIN_ANSWERED | (kMemoryBytes & 0xFFFF);
    case 35: {
      // Without a fault the lamps add up to 0x380 (power, on line, ready); out of ink they give
      // 0xE80 (power, on line, error, ink fault); off line only 0x80 remains.
      DWORD flags = kPowerLamp;
      if (online) flags |= kOnLineLamp;
      if (fault_ == Fault::none) flags |= kReadyLamp;
      if (fault_ == Fault::inkOut) flags |= kErrorLamp | kInkFaultLamp;
      return LUMERIN_ANSWERED | flags;
    }
    case 36:
      return LUMERIN_ANSWERED;
    default:
      return 0;  // a code the device does not know: no answer
  }
}

void LumerinSimDevice::Took(const BYTE* data, std::size_t size) {
  receivedCount_ += size;
  // The inner minimum keeps the unsigned subtraction from wrapping. Past the limit the bytes are
  // no longer kept, but they still reach the count, the capture file and the stream reader.
  const std::size_t room = kMaxKept - std::min(kMaxKept, received_.size());
  received_.insert(received_.end(), data, data + std::min(room, size));
  if (capture_) {
    std::fwrite(data, 1, size, capture_);
    // Flushed after each block, so the file can be read while the device is still running.
    std::fflush(capture_);
  }
  stream_.Feed(data, size);
}

// Runs on the device thread with mutex_ held, so it must not call the public methods, which lock
// it again.
void LumerinSimDevice::Serve(Request& r) {
  switch (r.kind) {
    case Request::Kind::query:
      queries_.push_back(r.code);
      r.answer = Answer(r.code);
      return;
    case Request::Kind::block:
      // Off line or out of ink the device takes nothing.
      if (fault_ != Fault::none) {
        r.answer = 0;
        return;
      }
      Took(r.data.data(), r.data.size());
      blocks_.push_back(r.data.size());
      r.answer = static_cast<DWORD>(r.data.size());
      // Counts taken blocks only; 0 means no countdown. With 2, the first block leaves 1, the
      // second is still taken and brings the fault, and the third is refused.
      if (faultAfter_ > 0 && --faultAfter_ == 0) fault_ = pendingFault_;
      return;
    case Request::Kind::compression:
      compression_.push_back(r.flag);
      // Kept in the record too, so a later GetInfo shows the flag last set.
      info_.compression = r.flag;
      return;
    case Request::Kind::getInfo:
      r.info = info_;
      return;
    case Request::Kind::setInfo:
      info_ = r.info;
      // The size field stays fixed whatever the caller's record held.
      info_.size = 32;
      return;
    case Request::Kind::calibrate:
      calibration_ = r.value;
      return;
  }
}

// True with answer 0 means the device replied but does not know the code, unless 0 was preset;
// false means no reply in time.
bool LumerinSimDevice::Query(WORD code, DWORD& answer, DWORD timeoutMs) {
  auto r = std::make_shared<Request>();
  r->kind = Request::Kind::query;
  r->code = code;
  answer = 0;
  if (!Ask(r, timeoutMs)) return false;
  answer = r->answer;
  return true;
}

bool LumerinSimDevice::TakeBlock(const BYTE* data, std::size_t size, DWORD& taken, DWORD timeoutMs) {
  auto r = std::make_shared<Request>();
  r->kind = Request::Kind::block;
  // The bytes are copied, so the caller may free its buffer after a time-out even if the device
  // thread is still at work on the request.
  if (data && size) r->data.assign(data, data + size);
  taken = 0;
  if (!Ask(r, timeoutMs)) return false;
  taken = r->answer;
  return true;
}

bool LumerinSimDevice::EnableCompression(LONG flag, DWORD timeoutMs) {
  auto r = std::make_shared<Request>();
  r->kind = Request::Kind::compression;
  r->flag = flag;
  return Ask(r, timeoutMs);
}

bool LumerinSimDevice::GetInfo(LumerinDeviceInfo& info, DWORD timeoutMs) {
  auto r = std::make_shared<Request>();
  r->kind = Request::Kind::getInfo;
  if (!Ask(r, timeoutMs)) return false;
  info = r->info;
  return true;
}

bool LumerinSimDevice::SetInfo(const LumerinDeviceInfo& info, DWORD timeoutMs) {
  auto r = std::make_shared<Request>();
  r->kind = Request::Kind::setInfo;
  r->info = info;
  return Ask(r, timeoutMs);
}

bool LumerinSimDevice::Calibrate(DWORD value, DWORD timeoutMs) {
  auto r = std::make_shared<Request>();
  r->kind = Request::Kind::calibrate;
  r->value = value;
  return Ask(r, timeoutMs);
}

// Also cancels a countdown begun by SetFaultAfterBlocks. The wake-up lets Run go on with requests
// held back by a stall.
void LumerinSimDevice::SetFault(Fault fault) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    fault_ = fault;
    faultAfter_ = 0;
  }
  work_.notify_all();
}

void LumerinSimDevice::SetFaultAfterBlocks(std::size_t blocks, Fault fault) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (blocks == 0) {
      fault_ = fault;
    } else {
      faultAfter_ = blocks;
      pendingFault_ = fault;
    }
  }
  work_.notify_all();
}

void LumerinSimDevice::SetBlockTime(std::chrono::microseconds busy) {
  std::lock_guard<std::mutex> g(mutex_);
  blockTime_ = busy;
}

void LumerinSimDevice::SetAnswer(WORD code, DWORD answer) {
  std::lock_guard<std::mutex> g(mutex_);
  answers_[code] = answer;
}

bool LumerinSimDevice::SetCaptureFile(const std::string& path) {
  std::lock_guard<std::mutex> g(mutex_);
  // The old capture ends first, so if the new file cannot be opened nothing is captured any more.
  if (capture_) std::fclose(capture_);
  capture_ = nullptr;
  if (path.empty()) return true;
  ::unlink(path.c_str());
  // With O_EXCL the open fails if something appears at the path again after the unlink, instead of
  // writing into it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  capture_ = ::fdopen(fd, "wb");
  // The descriptor belongs to the stream only once fdopen succeeds; until then it has to be closed
  // here.
  if (!capture_) ::close(fd);
  return capture_ != nullptr;
}

// The capture file stays open and waiting requests stay queued; those held back by a stall are
// served after the wake-up.
void LumerinSimDevice::Reset() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    fault_ = pendingFault_ = Fault::none;
    faultAfter_ = 0;
    blockTime_ = std::chrono::microseconds(0);
    answers_.clear();
    info_ = DefaultInfo();
    calibration_ = 0;
    received_.clear();
    receivedCount_ = 0;
    blocks_.clear();
    compression_.clear();
    queries_.clear();
    stream_.Reset();
  }
  work_.notify_all();
}

LumerinSimDevice::Fault LumerinSimDevice::GetFault() const {
  std::lock_guard<std::mutex> g(mutex_);
  return fault_;
}

// Returns a copy made under the lock, since the device thread may append at any moment. The other
// getters do the same.
std::vector<BYTE> LumerinSimDevice::Received() const {
  std::lock_guard<std::mutex> g(mutex_);
  return received_;
}

std::uint64_t LumerinSimDevice::ReceivedCount() const {
  std::lock_guard<std::mutex> g(mutex_);
  return receivedCount_;
}

std::vector<std::size_t> LumerinSimDevice::BlockSizes() const {
  std::lock_guard<std::mutex> g(mutex_);
  return blocks_;
}

std::vector<LONG> LumerinSimDevice::CompressionCalls() const {
  std::lock_guard<std::mutex> g(mutex_);
  return compression_;
}

std::vector<WORD> LumerinSimDevice::Queries() const {
  std::lock_guard<std::mutex> g(mutex_);
  return queries_;
}

LumerinStreamReader::Summary LumerinSimDevice::Stream() const {
  std::lock_guard<std::mutex> g(mutex_);
  return stream_.Get();
}

LumerinDeviceInfo LumerinSimDevice::Info() const {
  std::lock_guard<std::mutex> g(mutex_);
  return info_;
}

DWORD LumerinSimDevice::CalibrationValue() const {
  std::lock_guard<std::mutex> g(mutex_);
  return calibration_;
}
