// The nesting engine's files as the program and the engine read them: the first byte
// picks the reader (session file, marker input, work file), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "nestio/nestwork.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string err;
  switch (data[0] % 3) {
    case 0: {
      NestSession s;
      ParseNestSession(text, s);
      CPoly box;
      box.Add(point2d(0, 0));
      box.Add(point2d(4, -2));
      for (const NestSessionPiece& p : s.pieces) (void)NestPlacementFor(p, box);
      break;
    }
    case 1: {
      NestMarkerInput in;
      if (ParseNestMarkerInput(text, in, err)) (void)FormatNestMarkerInput(in);
      break;
    }
    default: {
      NestWork w;
      ParseNestWorkFile(text, w, err);
      break;
    }
  }
  return 0;
}
