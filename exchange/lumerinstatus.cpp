/*
 * Turns the port's raw answers into a status record and streams plot data to the device. Queries
 * go through QueryLumerin, which reduces an answer to one word or the no-answer value; the ready
 * word then decides whether the device is on line and whether it gets the start blocks.
 * SendLumerinStart is meant to run before SendLumerinData, which checks the line itself before it
 * feeds the blocks.
 */
#include "exchange/lumerinstatus.h"

#include <algorithm>
#include <thread>

#include "exchange/lumerinport.h"
#include "platform/cformat.h"
#include "platform/lumerinioctl.h"

namespace {

struct LumerinModel {
  DWORD number;
  const char* name;
};

constexpr LumerinModel kModels[] = {
    {200, "Lumerin LX-200"},   {210, "Lumerin LX-210"},   {300, "Lumerin Marker 300"},
    {320, "Lumerin Marker 320"}, {400, "Lumerin Wide 400"}, {450, "Lumerin Wide 450"},
    {510, "Dernwick DJ-510"},  {520, "Dernwick DJ-520"},  {610, "Lumerin Pro 610"},
};

}  // namespace

DWORD QueryLumerin(CLumerinPort& port, WORD code) {
  const DWORD r = static_cast<DWORD>(port.GetResponse(code));
  // An answer of 0 stays distinct from silence: a masked answer is at most 0xFFFF and so never
  // equals kLumerinNoAnswer.
  return (r & LUMERIN_ANSWERED) ? (r & 0xFFFF) : kLumerinNoAnswer;
}

std::string LumerinVersionText(DWORD model) {
  const std::string digits = cformat::Format("%u", static_cast<unsigned>(model));
  // A one-digit number does not throw: substr at the very end gives "", so 5 becomes "5.".
  return digits.substr(0, 1) + "." + digits.substr(1, 2);
}

const char* LumerinModelName(DWORD model) {
  for (const LumerinModel& m : kModels)
    if (m.number == model) return m.name;
  return "";
}

LumerinStatus ReadLumerinStatus(CLumerinPort& port) {
  LumerinStatus s;
  s.online = QueryLumerin(port, kQueryOnLine) == LUMERIN_READY_WORD;
  if (!s.online) return s;
  bool silent = false;
  // After the first unanswered query the later calls return at once without touching the port.
  auto ask = [&](WORD code) {
    if (silent) return kLumerinNoAnswer;
    const DWORD w = QueryLumerin(port, code);
    silent = w == kLumerinNoAnswer;
    return w;
  };
  // The high word counts units of 65536: answers of 16 and 0 give 16 << 16 = 1048576.
  const DWORD high = ask(kQueryMemoryHigh), low = ask(kQueryMemoryLow);
  s.memory = cformat::Format("Mem: %u", static_cast<unsigned>((high << 16) | (low & 0xFFFF)));
  const DWORD model = ask(kQueryModel) & 0xFFFF;
  const DWORD revision = ask(kQueryRevision) & 0xFFFF, patch = ask(kQueryPatch) & 0xFFFF;
  s.revision = cformat::Format("v%s r%u p%u", LumerinVersionText(model).c_str(), static_cast<unsigned>(revision),
                               static_cast<unsigned>(patch));
  s.model = LumerinModelName(model);
  s.flags = ask(kQueryLamps);
  ask(kQueryLamps2);  // read as the device expects, not used
  // A device that stopped answering is shown as off line, not with every lamp lit.
  return silent ? LumerinStatus() : s;
}

void SendLumerinStart(CLumerinPort& port, bool compression) {
  if (QueryLumerin(port, kQueryStart) == LUMERIN_READY_WORD) {
    static const BYTE reset[] = {'~', 'I'};
    port.WriteBlock(reset, sizeof reset);
    // A block size of 512 gives "~Z0000512", sent as nine bytes without a terminator.
    const std::string size = cformat::Format("~Z00%05u", static_cast<unsigned>(kLumerinBlockBytes));
    port.WriteBlock(reinterpret_cast<const BYTE*>(size.data()), static_cast<WORD>(size.size()));
  }
  port.EnableCompression(compression ? 1 : 0);
}

LumerinSendResult SendLumerinData(CLumerinPort& port, const BYTE* data, std::size_t size,
                                  std::atomic<std::size_t>& sent, const std::atomic<bool>& cancel) {
  sent = 0;
  if (!data || size == 0) return LumerinSendResult::sent;
  if (QueryLumerin(port, kQueryOnLine) != LUMERIN_READY_WORD) return LumerinSendResult::offLine;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::size_t done = 0;
  while (done < size) {
    if (cancel) return LumerinSendResult::cancelled;
    // 1200 bytes go out as 512, 512 and 176; n never exceeds 512, so the cast to WORD loses
    // nothing.
    const std::size_t n = std::min(kLumerinBlockBytes, size - done);
    if (port.WriteBlock(data + done, static_cast<WORD>(n)) <= 0) return LumerinSendResult::writeFailed;
    done += n;
    // Raised only once the port has taken the block, so after a failure or a cancel it still tells
    // how far the data got.
    sent = done;
  }
  return LumerinSendResult::sent;
}
