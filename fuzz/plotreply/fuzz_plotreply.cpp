// The plot library's reply side on hostile bytes: what a cutter sends, cut into lines
// and parsed against a plotter, with a port state of its own for each line.
// Input: a byte of chunk size, then the bytes the control delivers; each line takes
// the next byte of the input (if any) as its error word's low byte and flags.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "links/rxlines.h"
#include "plot/kalixdorvan.h"
#include "plot/plotstatus.h"
#include "plot/replyhandler.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Checks what the window would be told.
class Window : public PlotStatus {
 public:
  void Post(int message, long param) override {
    Check(message >= 1026 && message <= 1068);
    if (message == kMsgLimitDetect) Check(param >= 0 && param <= 5);
  }
  void CommandSent(const CString&) override {}
  void AddStatus(const CString& text) override {
    Check(text.GetLength() <= PlotterReplyHandler::kMaxShown + 32);
    for (const char c : text.str()) Check(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127);
    Check(text.str().find("  ") == std::string::npos);
  }
  void AddReason(const CString&) override {}
  void ShowWaitForOnline() override {}
  void ShowWaitForStart() override {}
  void ShowNextMaterial() override {}
  void ShowNextFrame() override {}
  void ShowCopyOutOfBounds() override {}
  void ShowRestartForNextPass() override {}
  void ShowImageNumber(int) override {}
  void SetTitle(const CString&) override {}
  void EnableStart(bool) override {}
  void SetItemText(int, const CString&) override {}
  void SetMaterial(Material*) override {}
  void SetNextMaterial(Material*) override {}
  void ShowCloseButton() override {}
  void RequestClose() override {}
  int GetImageCount() const override { return 1; }
  bool GetCloseAfterPlotting() const override { return true; }
  bool IsCancelled() const override { return false; }
  void SetCancelled(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TvcDorvanPlotter p;
  Window window;
  p.SetStatusDlg(&window);
  PlotterReplyHandler handler(&p);
  RxLineSplitter lines;
  std::size_t stateAt = 0;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    lines.Append(std::string_view(bytes).substr(at, chunk));
    std::string line;
    while (lines.Next(line)) {
      COMSTAT st;
      DWORD errors = 0;
      if (stateAt < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[stateAt++]);
        st.fFlags = b & 0x7F;
        errors = b & 0x80 ? 0 : (1u << (b % 16));
      }
      const int n = handler.Handle(CString(line.c_str()), st, errors);
      Check(n >= 0 && n <= static_cast<int>(line.size()));
      // The origin stays on the table whatever the cutter claims.
      const point2d o = p.GetUserOrigin();
      Check(std::isfinite(o.x) && std::isfinite(o.y));
      Check(o.x >= -5.0 && o.x <= p.GetTableLength() && o.y >= 0.0 && o.y <= p.GetTableWidth());
    }
    Check(lines.Pending().size() < RxLineSplitter::kMaxPending);
  }
  p.SetStatusDlg(nullptr);
  return 0;
}
