#include "links/jobchunks.h"

#include "platform/cformat.h"

bool JobChunks::Read() {
  // Every step takes a byte of the job or a larger chunk, or is a restart point; more
  // steps than that mean the translator goes round in circles.
  if (++steps_ > 64 + 4 * (file_.Length() + 1)) {
    error_ = cformat::Format("The translation stopped moving at byte %lld of the job.", file_.Position());
    return false;
  }
  start_ = file_.Position();
  char before = 0;
  if (lineFeedsEnd_ && start_ > 0 && file_.Seek(start_ - 1)) file_.Read(&before, 1);
  buffer_.resize(size_);
  n_ = file_.Read(buffer_.data(), size_);
  buffer_.resize(n_);
  if (lineFeedsEnd_)
    for (char& c : buffer_) {
      if (c == '\n' && before != '\r') c = '\r';
      else before = c;
    }
  last_ = n_ < size_;
  if (last_) {
    if (file_.Position() < file_.Length()) {
      error_ = cformat::Format("The job could not be read at byte %lld.", file_.Position());
      return false;
    }
    buffer_ += '\r';
  }
  return true;
}

JobChunks::Outcome JobChunks::Consumed(int consumed, bool event, long long back) {
  const long long given = static_cast<long long>(buffer_.size());
  if (consumed < 0) consumed = 0;
  if (consumed >= given && back <= 0) {
    size_ = kChunk;
    return last_ ? kDone : kGoOn;
  }
  long long taken = consumed < static_cast<long long>(n_) ? consumed : static_cast<long long>(n_);
  long long next = start_ + taken - back;
  if (next < 0) next = 0;
  if (!file_.Seek(next)) {
    error_ = cformat::Format("The job could not be read again at byte %lld.", next);
    return kFileError;
  }
  if (next > start_ || event || back > 0) {
    size_ = kChunk;
    // The last chunk taken but for the carriage return added to it: nothing is left.
    if (last_ && next >= file_.Length()) return kDone;
    return kGoOn;
  }
  if (last_) {
    error_ = cformat::Format("The translator takes nothing of the job from byte %lld on.", start_);
    return kStuck;
  }
  if (size_ >= kMaxChunk) {
    error_ = cformat::Format("A command of the job at byte %lld is longer than %zu bytes.", start_, kMaxChunk);
    return kStuck;
  }
  size_ *= 2;
  if (size_ > kMaxChunk) size_ = kMaxChunk;
  return kGoOn;
}
