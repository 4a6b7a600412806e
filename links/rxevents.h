// The receive tick's text building: the bytes one read gave become received-characters
// and NUL events, and the text the input capture keeps. A NUL ends a text and fires both
// events; 0x03 (end of text) closes the input capture; while a capture is open the event
// text has CR as CR LF and no lone LF, so it reads as the capture file does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

class IRxTarget {
 public:
  virtual ~IRxTarget() = default;
  virtual bool InputCaptureOpen() const = 0;
  virtual void WriteInputCapture(std::string_view text) = 0;
  virtual void CloseInputCapture() = 0;
  virtual void FireRXChars(const std::string& text) = 0;
  virtual void FireRXNull() = 0;
};

// The events of one read of n bytes (n at least 1): the last text is fired also when
// it is empty.
void DeliverReceived(const BYTE* data, std::size_t n, IRxTarget& target);

// What a capture file gets of bytes: each LF dropped, each CR as CR LF.
std::string CaptureText(std::string_view bytes);
