// Any input as an NC job, fed to the translator the way the serial control feeds it: in
// chunks, the unconsumed rest read again. The first byte chooses the run (options, restart
// search, answers, chunk size; fuzz/jobfuzz.h). Every run must end, and every step must
// move on.
#include <cstddef>
#include <cstdint>

#include "fuzz/jobfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jobfuzz::Run(TARVEX_FILE_NC, data, size, false);
  return 0;
}
