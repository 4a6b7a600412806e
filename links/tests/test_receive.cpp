// The read tick: bytes to received-characters and NUL events, the input capture, and
// the marks the line discipline puts on received errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "links/commtypes.h"
#include "links/rxdecode.h"
#include "links/rxevents.h"
#include "links/tests/peer.h"
#include "platform/tests/testsupport.h"

namespace test_receive {

using namespace peertest;

namespace {

// The events and capture writes of DeliverReceived, as text.
class Target : public IRxTarget {
 public:
  explicit Target(bool capture) : capture_(capture) {}
  bool InputCaptureOpen() const override { return capture_; }
  void WriteInputCapture(std::string_view text) override {
    // Once CloseInputCapture has cleared the flag, later text may still reach the events but not
    // the file.
    if (capture_) file += CaptureText(text);
  }
  void CloseInputCapture() override { capture_ = false; }
  void FireRXChars(const std::string& text) override {
    // The brackets make an event with an empty text visible, so the cases can tell "[]N[]" from a
    // lone "N".
    events += "[" + text + "]";
  }
  void FireRXNull() override { events += "N"; }
  std::string events, file;

 private:
  bool capture_;
};

}  // namespace

TEST(ReceiveEvents, BytesBecomeEventsAndCaptureText) {
  // A NUL ends the current text, and the texts around it are fired even when empty, so two NULs
  // give three texts. With a capture open, a line feed is dropped and a CR becomes CR LF, in the
  // events as well as in the file: 41 0A 42 0D 43 gives "AB\r\nC". After 0x03 bytes pass unchanged
  // again, so 41 03 42 0A fires "AB\n" while the file stays at "A". The 0x03 itself does not split
  // the text.
  struct Case {
    const char* bytes;  // hex
    bool capture;
    const char* events;
    const char* file;
  } cases[] = {
      {"4142004344", false, "[AB]N[CD]", ""},
      {"00", false, "[]N[]", ""},
      {"0000", false, "[]N[]N[]", ""},
      {"410A420D43", false, "[A\nB\rC]", ""},
      {"410A420D43", true, "[AB\r\nC]", "AB\r\nC"},
      {"0D0A", true, "[\r\n]", "\r\n"},
      // End of text closes the capture: what came before is in both, 0x03 in neither.
      {"41420D034344", true, "[AB\r\nCD]", "AB\r\n"},
      {"4103420A", true, "[AB\n]", "A"},
      {"410043030D", true, "[A]N[C\r]", "AC"},
  };
  for (const Case& k : cases) {
    const std::string bytes = Bytes(k.bytes);
    Target t(k.capture);
    DeliverReceived(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), t);
    EXPECT_EQ(t.events, k.events) << k.bytes;
    EXPECT_EQ(t.file, k.file) << k.bytes;
  }
}

TEST(ReceiveEvents, NulDiscardOffGivesTheNulEvent) {
  PeerRig rig;
  DCB dcb;
  rig.control->GetDCB(&dcb);
  // The settings are read first and only this one changed, so that SetDCB leaves the rest of the
  // line as it was opened.
  dcb.fNull = 0;
  rig.control->SetDCB(&dcb);
  rig.peer.Command("send 4142004344");
  // Five bytes are sent but four counted, because the NUL comes as its own event and adds nothing
  // to the text.
  ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= 4; }));
  EXPECT_EQ(rig.log.events, (std::vector<std::string>{"RXChars(AB,2)", "RXNull", "RXChars(CD,2)"}));
}

TEST(ReceiveEvents, TheDefaultOpenDiscardsNuls) {
  PeerRig rig;
  rig.peer.Command("send 4142004344");
  ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= 4; }));
  EXPECT_EQ(rig.log.events, (std::vector<std::string>{"RXChars(ABCD,4)"}));
}

TEST(ReceiveEvents, ATickHandsOnAtMostOneReadAndNothingIsLost) {
  PeerRig rig({}, false);
  rig.control->SetReadBufferSize(12);  // reads of 10 bytes
  ASSERT_TRUE(rig.control->Open());
  std::string hex, want;
  for (int i = 0; i < 95; ++i) {
    // The running alphabet makes a lost, doubled or swapped byte show up in the comparison.
    want += static_cast<char>('a' + i % 26);
    hex += Hex(std::string(1, want.back()));
  }
  rig.peer.Command("send " + hex);
  ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= want.size(); }));
  EXPECT_EQ(rig.log.text, want);
  for (LONG size : rig.log.sizes) EXPECT_LE(size, 10);
  // 95 bytes at no more than 10 a read need at least ten events: nine would carry 90.
  EXPECT_GE(rig.log.sizes.size(), 10u);
  // Sizes that would read nothing are refused and the old one stays; one that would
  // allocate without bound reads a sane amount.
  for (LONG size : {0L, -5L, 2L}) {
    EXPECT_EQ(ErrorOf([&] { rig.control->SetReadBufferSize(size); }), 380u) << size;
    EXPECT_EQ(rig.control->GetReadBufferSize(), 12);
  }
  // The read is two bytes shorter than the buffer size, so 3 is the smallest size that works and
  // brings "XY" in two reads of one byte. The other is the largest LONG.
  for (LONG size : {3L, 0x7FFFFFFFL}) {
    rig.log.text.clear();
    rig.control->SetReadBufferSize(size);
    rig.peer.Command("send 5859");
    ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= 2; })) << size;
    EXPECT_EQ(rig.log.text, "XY");
  }
}

TEST(ReceiveEvents, TheInputCaptureKeepsLinesUntilEndOfText) {
  PeerRig rig;
  // The process id keeps test runs going on at the same time from writing to one file.
  const auto path = std::filesystem::temp_directory_path() / ("qm_capture_" + std::to_string(getpid()));
  ASSERT_TRUE(rig.control->CaptureInput(path.c_str()));
  EXPECT_EQ(rig.control->IsCapturing(), 1);
  rig.peer.Command("send 504C4F540D0A0A43440D034546");
  // 13 bytes become 12 characters: both line feeds and the 0x03 are dropped, and each of the two
  // CRs gains a line feed.
  ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= 12; }));
  EXPECT_EQ(rig.log.text, "PLOT\r\nCD\r\nEF");
  // The file can be compared without stopping the capture by hand, as the 0x03 has already closed
  // it.
  EXPECT_EQ(testsupport::ReadAll(path), "PLOT\r\nCD\r\n");
  EXPECT_EQ(rig.control->IsCapturing(), 0);
  std::filesystem::remove(path);
}

TEST(ReceiveMarks, ErrorsAreTakenOutOfTheDataAndReported) {
  // FF FF stands for one real FF. FF 00 and a byte marks an error on that byte, which stays in the
  // data; it counts as a parity error when parity is on and as a framing error when off. FF 00 00
  // is a break and leaves no data. An FF before any other byte passes as it is.
  struct Case {
    const char* raw;
    bool parity;
    const char* data;
    DWORD errors;
  } cases[] = {
      {"41FFFF42", false, "41FF42", 0},
      {"41FF004342", true, "414342", CE_RXPARITY},
      {"FF0043", false, "43", CE_FRAME},
      {"41FF000042", false, "4142", CE_BREAK},
      {"FF41", false, "FF41", 0},
  };
  for (const Case& k : cases) {
    const std::string raw = Bytes(k.raw);
    // Whole, and cut after every byte: a mark split by a read is still one mark.
    for (std::size_t cut = 0; cut <= raw.size(); ++cut) {
      RxMarkDecoder d;
      // Feed adds to out and does not clear it, so both halves collect here. At the first and last
      // cut one half is empty, which must change nothing.
      std::vector<BYTE> out;
      DWORD e = d.Feed(reinterpret_cast<const BYTE*>(raw.data()), cut, out, k.parity);
      // The error may be reported by either call, depending on where the cut falls, so the two
      // results are joined.
      e |= d.Feed(reinterpret_cast<const BYTE*>(raw.data()) + cut, raw.size() - cut, out, k.parity);
      EXPECT_EQ(Hex(std::string(out.begin(), out.end())), k.data) << k.raw << " cut " << cut;
      EXPECT_EQ(e, k.errors) << k.raw;
    }
  }
}

}  // namespace test_receive
