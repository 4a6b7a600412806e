// How a file transfer's worker thread reaches the port: every request runs on the
// thread that owns the control, which the worker asks through the timer host and then
// waits for, at most a given time. A request carries its bytes by value, never an
// address into the worker's memory, so one the worker stopped waiting for is still safe
// to run (or to drop).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/types.h"

// The requests, named after the private messages the control's window takes.
enum ComXTransferMessage : UINT {
  WM_XFER_PROGRESS = 2024,   // value: percent; fires ProgressUpdate
  WM_XFER_WRITE = 2025,      // data: the bytes; result: the count written, -1 refused
  WM_XFER_QUERY = 2026,      // value: a CSerialPort::Control code; result: its answer
  WM_XFER_WAITFOR = 2027,    // data: the text, value: the time-out in ms; result: 1 seen
  WM_XFER_READTIMER = 2028,  // value: 0 off, 1 on
  WM_XFER_READ = 2029,       // value: the capacity; data: the bytes read (capacity - 1 at most)
  WM_XFER_MESSAGE = 2030,    // data: a text for the user
};

struct TransferRequest {
  TransferRequest() = default;
  TransferRequest(ComXTransferMessage m, std::intptr_t v, std::string d = {})
      : message(m), value(v), data(std::move(d)) {}
  ComXTransferMessage message = WM_XFER_PROGRESS;
  std::intptr_t value = 0;
  std::string data;
  std::intptr_t result = 0;
};

class TransferChannel {
 public:
  using Handler = std::function<void(TransferRequest&)>;
  using Poster = std::function<void(std::function<void()>)>;

  TransferChannel();
  ~TransferChannel();
  TransferChannel(const TransferChannel&) = delete;
  TransferChannel& operator=(const TransferChannel&) = delete;

  // Owner's side. The handler runs every request; post hands the owner's thread a task.
  void Open(Handler handler, Poster post);
  // Refuses every request from now on and wakes a worker that waits.
  void Close();
  bool IsOpen() const;
  // Runs the requests queued so far on the calling thread; their count.
  int RunPending();

  // Worker's side. Runs the request on the owner's thread and waits for its result at
  // most ms; false when it was refused or not run in time (the request is then dropped).
  bool Send(TransferRequest& request, int ms);
  // Queues the request without waiting for it; false when refused.
  bool Post(TransferRequest request);

 private:
  struct Item {
    TransferRequest request;
    bool done = false;
    bool dropped = false;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Item>> queue;
    Handler handler;
    Poster post;
    bool open = false;
  };
  static bool RunOne(State& state);
  bool Queue(const std::shared_ptr<Item>& item);

  std::shared_ptr<State> state_;
};
