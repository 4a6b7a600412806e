// How a transfer feeds a job file to the translator: chunks of up to 5000 bytes from the
// file's position, a carriage return added to the last one, and what a step left
// unconsumed read again at the front of the next chunk. A step that takes nothing of a
// chunk (a block that runs past it, a look-ahead, a job without carriage returns) gets a
// larger chunk next time, up to kMaxChunk, so the same chunk is never fed for ever.
// NC jobs written with line feeds alone get a carriage return in place of each such
// line feed, byte for byte, so their blocks end where the translator looks for the end.
#pragma once

#include <cstddef>
#include <string>

#include "links/jobfile.h"

class JobChunks {
 public:
  static constexpr std::size_t kChunk = 5000;
  static constexpr std::size_t kMaxChunk = std::size_t{1} << 20;

  enum Outcome {
    kGoOn,     // read the next chunk
    kDone,     // the whole job was taken
    kStuck,    // the translator takes nothing more of the job: Error() says where
    kFileError
  };

  // lineFeedsEnd: a line feed that follows no carriage return ends a line (NC jobs).
  explicit JobChunks(JobFile& file, bool lineFeedsEnd = false) : file_(file), lineFeedsEnd_(lineFeedsEnd) {}

  // Reads the next chunk at the file's position; false on a read error or when the
  // steps stopped moving through the job.
  bool Read();
  char* Data() { return buffer_.data(); }
  // The bytes handed to the step: the chunk and, for the last, the added carriage return.
  int Length() const { return static_cast<int>(buffer_.size()); }
  bool Last() const { return last_; }
  std::size_t ChunkSize() const { return size_; }

  // After a step: it consumed `consumed` of Length() bytes. event: the step ended on a
  // break (a restart point) rather than for want of text. back: the restart's command
  // offset, bytes to go back before the unconsumed rest.
  Outcome Consumed(int consumed, bool event = false, long long back = 0);
  // The job ended by the translator's status (its end, or the host refused output).
  const std::string& Error() const { return error_; }

 private:
  JobFile& file_;
  const bool lineFeedsEnd_;
  std::string buffer_;
  std::size_t size_ = kChunk;
  std::size_t n_ = 0;  // file bytes in the chunk
  long long start_ = 0;
  bool last_ = false;
  long long steps_ = 0;
  std::string error_;
};
