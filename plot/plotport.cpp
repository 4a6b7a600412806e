/*
 * Gathers a job's lines in memory and hands them to the file writer once 64 KB have collected.
 * Open must succeed before Write takes anything, and Close flushes the remainder before committing
 * it. An exception during either step goes through Fail, which keeps the message and drops the
 * writer, so later writes answer -1.
 */
#include "plot/plotport.h"

#include "platform/exceptions.h"
#include "platform/safefile.h"

LogFilePort::LogFilePort() = default;

LogFilePort::~LogFilePort() {
  // A job that never closed its output leaves the old file as it was.
  if (out_) out_->Abandon();
}

bool LogFilePort::Open(const char* path) {
  error_.Empty();
  try {
    out_ = std::make_unique<SafeFileWriter>(path);
    return true;
  } catch (const CException& e) {
    out_.reset();
    error_ = e.GetErrorMessage();
    return false;
  }
}

bool LogFilePort::IsOpen() const { return out_ != nullptr && error_.IsEmpty(); }

void LogFilePort::Fail(const CString& why) {
  error_ = why;
  if (out_) out_->Abandon();
  out_.reset();
}

namespace {

constexpr size_t kBlock = 1 << 16;

}  // namespace

bool LogFilePort::Flush() {
  if (pending_.empty()) return true;
  try {
    out_->File().Write(pending_.data(), static_cast<UINT>(pending_.size()));
    pending_.clear();
    return true;
  } catch (const CException& e) {
    Fail(e.GetErrorMessage());
    return false;
  }
}

long LogFilePort::Write(const char* data, long count) {
  if (!IsOpen()) return -1;
  if (count <= 0) return 0;
  pending_.append(data, static_cast<size_t>(count));
  if (pending_.size() >= kBlock && !Flush()) return -1;
  return count;
}

bool LogFilePort::Close() {
  // Without a writer the kept error decides: a second Close after a good one still answers true.
  if (!out_) return error_.IsEmpty();
  if (!Flush()) return false;
  try {
    out_->Commit();
    out_.reset();
    return true;
  } catch (const CException& e) {
    Fail(e.GetErrorMessage());
    return false;
  }
}
