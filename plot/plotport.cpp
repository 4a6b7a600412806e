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

long LogFilePort::Write(const char* data, long count) {
  if (!IsOpen()) return -1;
  if (count <= 0) return 0;
  try {
    out_->File().Write(data, static_cast<UINT>(count));
    return count;
  } catch (const CException& e) {
    Fail(e.GetErrorMessage());
    return -1;
  }
}

bool LogFilePort::Close() {
  if (!out_) return error_.IsEmpty();
  try {
    out_->Commit();
    out_.reset();
    return true;
  } catch (const CException& e) {
    Fail(e.GetErrorMessage());
    return false;
  }
}
