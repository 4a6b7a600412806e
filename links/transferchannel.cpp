/*
 * Carries requests from a worker thread to the control's thread and brings the answers back. Send
 * and Post queue an item and use the poster to schedule RunOne, which runs the handler; RunPending
 * empties the queue directly. The queue, flags and callbacks sit in a shared State under one
 * mutex, and its condition variable wakes a waiting Send when an answer is stored or the channel
 * closes.
 */
#include "links/transferchannel.h"

#include <chrono>

TransferChannel::TransferChannel() : state_(std::make_shared<State>()) {}

TransferChannel::~TransferChannel() { Close(); }

void TransferChannel::Open(Handler handler, Poster post) {
  std::lock_guard lock(state_->mutex);
  state_->handler = std::move(handler);
  state_->post = std::move(post);
  state_->open = true;
}

void TransferChannel::Close() {
  std::deque<std::shared_ptr<Item>> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->open = false;
    dropped.swap(state_->queue);
    for (auto& item : dropped) item->dropped = true;
  }
  state_->changed.notify_all();
}

bool TransferChannel::IsOpen() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

// Runs the first live request of the queue; false when there is none. The owner's
// thread only, so the handler never runs on two threads at once.
bool TransferChannel::RunOne(State& state) {
  std::shared_ptr<Item> item;
  Handler handler;
  {
    std::lock_guard lock(state.mutex);
    while (!state.queue.empty() && state.queue.front()->dropped) state.queue.pop_front();
    if (!state.open || state.queue.empty()) return false;
    item = state.queue.front();
    state.queue.pop_front();
    handler = state.handler;
  }
  // The handler works on a copy because it runs unlocked; the answer goes back into the item under
  // the lock, where Send reads it.
  TransferRequest request = item->request;
  handler(request);
  {
    std::lock_guard lock(state.mutex);
    item->request = std::move(request);
    item->done = true;
  }
  state.changed.notify_all();
  return true;
}

int TransferChannel::RunPending() {
  int n = 0;
  while (RunOne(*state_)) ++n;
  return n;
}

bool TransferChannel::Queue(const std::shared_ptr<Item>& item) {
  Poster post;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->open || !state_->handler) return false;
    state_->queue.push_back(item);
    post = state_->post;
  }
  // The task holds the state, not the channel: it may run after the control is gone.
  std::weak_ptr<State> weak = state_;
  // Without a poster the item stays queued until RunPending takes it.
  if (post)
    post([weak] {
      if (auto state = weak.lock()) RunOne(*state);
    });
  return true;
}

bool TransferChannel::Send(TransferRequest& request, int ms) {
  auto item = std::make_shared<Item>();
  item->request = request;
  if (!Queue(item)) return false;
  std::unique_lock lock(state_->mutex);
  const bool done = state_->changed.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                                             [&] { return item->done || item->dropped || !state_->open; });
  // A request that timed out in the queue is marked so RunOne skips it; if its handler is already
  // running, the answer is discarded. A finished item still counts when the channel has closed
  // meanwhile.
  if (!done || !item->done) {
    item->dropped = true;
    return false;
  }
  request = item->request;
  return true;
}

bool TransferChannel::Post(TransferRequest request) {
  auto item = std::make_shared<Item>();
  item->request = std::move(request);
  return Queue(item);
}
