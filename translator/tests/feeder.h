// How the serial control's transfer thread feeds a job to the translator: chunks of up to
// `chunk` bytes, a carriage return added to the last one, and whatever a step left
// unconsumed read again at the front of the next chunk. Tests, fuzz targets and the
// bench drive the translator through this one loop.
#pragma once

#include <cstddef>
#include <string>

// step(buffer, &length) -> status runs one step; after(status) answers -1 to stop, or how
// many bytes before the step's end the next chunk starts over (the restart's command
// offset, else 0). Answers the steps taken, or maxSteps + 1 when the steps stopped moving.
template <class Step, class After>
std::size_t FeedJob(const std::string& job, std::size_t chunk, Step step, After after, std::size_t maxSteps) {
  std::string buf;
  buf.reserve(chunk + 1);
  std::size_t pos = 0, steps = 0;
  for (bool last = false; !last;) {
    if (++steps > maxSteps) return steps;
    const std::size_t n = chunk < job.size() - pos ? chunk : job.size() - pos;
    buf.assign(job, pos, n);
    pos += n;
    last = n < chunk;
    if (last) buf += '\r';
    int consumed = static_cast<int>(buf.size());
    const int status = step(buf.data(), &consumed);
    const int back = after(status);
    if (back < 0) break;
    pos -= static_cast<std::size_t>(back) <= pos ? static_cast<std::size_t>(back) : pos;
    if (consumed >= 0 && consumed < static_cast<int>(buf.size())) {
      pos = pos + static_cast<std::size_t>(consumed) - (last ? n : buf.size());
      last = false;
    }
  }
  return steps;
}
