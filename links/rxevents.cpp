/*
 * Cuts a read into texts at each NUL and hands a text to the capture before firing it: A, NUL, B
 * gives text A, the NUL event, then text B.
 */
#include "links/rxevents.h"

void DeliverReceived(const BYTE* data, std::size_t n, IRxTarget& target) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE b = data[i];
    switch (b) {
      case 0x00:
        target.WriteInputCapture(text);
        target.FireRXChars(text);
        target.FireRXNull();
        text.clear();
        break;
      case 0x03:
        target.WriteInputCapture(text);
        // The text is not cleared here, because its characters are still due to the event.
        target.CloseInputCapture();
        break;
      case 0x0A:
        if (!target.InputCaptureOpen()) text += '\n';
        break;
      case 0x0D:
        text += target.InputCaptureOpen() ? "\r\n" : "\r";
        break;
      default:
        text += static_cast<char>(b);
        break;
    }
  }
  target.WriteInputCapture(text);
  target.FireRXChars(text);
}

std::string CaptureText(std::string_view bytes) {
  std::string out;
  // The extra eighth is room for the LF each CR gains.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    if (c == '\n') continue;
    if (c == '\r')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}
