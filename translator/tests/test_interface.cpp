// The exported functions: file types, opening and refusing contexts, the value codes,
// hostile jobs, and the shared library as a host loads it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "translator/tests/tarvex_test_host.h"

namespace test_interface {
namespace {

using Lines = std::vector<std::string>;

// Markers rank by kind, not by position: "M90 IN; start_plot" is a VELTO file although start_plot
// comes last. Length matters too: "IN;X" has four bytes, so offset 0 is just tried, while "IN;"
// has three and gives no offset at all.
TEST(FileType, MarkersInTheFirstBytes) {
  const struct {
    std::string data;
    int type;
  } cases[] = {
      {"start_plot" + std::string(245, ' '), TARVEX_FILE_VELTO},
      {"G90\rM90\rG0 X1 Y1\rG1 ", TARVEX_FILE_NC},
      {"IN;X", TARVEX_FILE_HPGL},
      {"abIN", TARVEX_FILE_UNKNOWN},  // the last offset tried is n - 4
      {"IN;", TARVEX_FILE_UNKNOWN},
      {"M90 IN; start_plot  ", TARVEX_FILE_VELTO},
      {"IN; M90    ", TARVEX_FILE_NC},  // M90 is looked for before IN
      {std::string(120, ' ') + "M90\r", TARVEX_FILE_UNKNOWN},  // beyond the first 112 bytes
      {std::string(100, ' ') + "M90\r" + std::string(20, ' '), TARVEX_FILE_NC},
      {"", TARVEX_FILE_UNKNOWN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TarvexGetFileType(c.data.data(), static_cast<int>(c.data.size())), c.type) << c.data;
  EXPECT_EQ(TarvexGetFileType(nullptr, 10), TARVEX_FILE_UNKNOWN);
}

// The fourth argument is the language, of which 1 to 3 are accepted, and the first the form of the
// output, 1 or 2. Values on either side of both ranges must give a null context.
TEST(Start, RefusesWhatItCannotTranslate) {
  TestHost h;
  // A host structure whose members are all null is refused just like a missing one.
  TarvexHost mute{nullptr, nullptr, nullptr};
  EXPECT_EQ(TarvexStart(1, nullptr, nullptr, 1, nullptr, 3), nullptr);
  EXPECT_EQ(TarvexStart(1, &mute, nullptr, 1, nullptr, 3), nullptr);
  for (int type : {0, 4, -1}) EXPECT_EQ(TarvexStart(1, &h.host, nullptr, type, nullptr, 3), nullptr) << type;
  for (int source : {0, 3}) EXPECT_EQ(TarvexStart(source, &h.host, nullptr, 1, nullptr, 3), nullptr) << source;
  // A refused context leaves nothing to break on.
  TarvexContext* none = TarvexStart(1, &h.host, nullptr, 4, nullptr, 3);
  const double xy[2] = {1, 2};
  // Hosts may go on calling with the null context they were given. The setters and queries answer
  // 0, and only the step reports an error, with the same 15 it gives for bad arguments.
  EXPECT_EQ(TarvexBreakSet(none, 1, 259), 0);
  EXPECT_EQ(TarvexBreakXYZ(none, 3, xy), 0);
  EXPECT_EQ(TarvexBreakLine(none, 3), 0);
  EXPECT_EQ(TarvexBreakCmd(none, 3), 0);
  EXPECT_EQ(TarvexBreakTolerance(none, 2), 0);
  EXPECT_EQ(TarvexGetSetInfo(none, 15, 1), 0.0);
  EXPECT_EQ(TarvexEnd(none), 0);
  char buf[4] = "G1\r";
  int n = 3;
  EXPECT_EQ(TarvexStep(none, buf, &n), 15);
  // The refused calls above were given this working host, so the check also shows that a refusal
  // writes nothing to it.
  EXPECT_TRUE(h.lines.empty());
}

TEST(Start, OpensEveryLanguageForBothOutputs) {
  for (int type : {TARVEX_FILE_NC, TARVEX_FILE_HPGL, TARVEX_FILE_VELTO}) {
    for (int source : {TARVEX_SOURCE_TEXT, TARVEX_SOURCE_RECORDS}) {
      Translator t(nullptr, 3, nullptr, type, source);
      ASSERT_NE(t.ctx, nullptr) << type << " " << source;
      // Emitter and reader each hold their own idea of the output form. They have to agree, or the
      // reader would produce text for an emitter that sends records.
      EXPECT_EQ(t.em().IsNotifier(), source == TARVEX_SOURCE_RECORDS);
      EXPECT_EQ(t.ctx->reader->textEmitter, source == TARVEX_SOURCE_TEXT);
    }
  }
}

TEST(Step, BadArgumentsTouchNothing) {
  Translator t;
  char buf[8] = "M90\r";
  int n = 0;
  EXPECT_EQ(TarvexStep(t.ctx, buf, &n), 15);
  EXPECT_EQ(n, 0);
  n = 4;
  EXPECT_EQ(TarvexStep(t.ctx, nullptr, &n), 15);
  EXPECT_EQ(TarvexStep(t.ctx, buf, nullptr), 15);
  // The length goes in by pointer, so a refused call could change it. It must still be 4 here, as
  // the text was not consumed.
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(t.h.lines.empty());
}

TEST(Break, TwoValuesAreEnoughWithoutZ) {
  Translator t;
  TarvexBreakSet(t.ctx, 1, 259 | 0x80);
  // The vector holds exactly two doubles on the heap, so an address sanitizer can report a read of
  // a third.
  const std::vector<double> xy = {3, 4};  // a third value would be read past the end
  TarvexBreakXYZ(t.ctx, 3, xy.data());
  EXPECT_EQ(t.br().point.x, 3);
  EXPECT_EQ(t.br().point.z, 0);
  EXPECT_EQ(t.br().tolerance, 7.62);
  // The host's tolerance replaces it; one that is no length is ignored.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    // NaN compares false with everything, so a plain test for values of 0 or less would let it
    // through; infinity passes such a test as well. After each of them the earlier 7.62 has to
    // remain.
    TarvexBreakTolerance(t.ctx, bad);
    EXPECT_EQ(t.br().tolerance, 7.62) << bad;
  }
  TarvexBreakTolerance(t.ctx, 0.25);
  EXPECT_EQ(t.br().tolerance, 0.25);
  // Changing the tolerance must not disturb a search already under way.
  EXPECT_EQ(t.br().state, BreakRecord::kSearching);
  EXPECT_TRUE(t.br().firstHit);
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 31, 0), 1);
  // Flags of 0 while nothing has been found yet call the search off: the state goes back to idle
  // and kRefused is left in the flags.
  TarvexBreakSet(t.ctx, 0, 3);
  EXPECT_EQ(t.br().state, BreakRecord::kIdle);
  EXPECT_EQ(t.br().flags, BreakRecord::kRefused);
}

TEST(Info, ValueCodes) {
  Translator t;
  // The first move is the hypotenuse of a 6-8-10 triangle in the plane, and the second goes only 2
  // down. Code 1 must therefore read 10 and not 12, with the descent showing up under codes 4 and
  // 5 instead.
  ASSERT_EQ(t.Step("M90\rG1 X6 Y8\rG1 X6 Y8 Z-2\rM2\r"), 0);
  TarvexContext* c = t.ctx;
  EXPECT_DOUBLE_EQ(TarvexGetSetInfo(c, 1, 1), 10);
  EXPECT_GT(TarvexGetSetInfo(c, 2, 1), 0);
  EXPECT_DOUBLE_EQ(TarvexGetSetInfo(c, 4, 1), 2);
  EXPECT_DOUBLE_EQ(TarvexGetSetInfo(c, 5, 1), 2);  // at an axis feed of 1
  // A selector of 7 is answered with -1, which a host can tell from the 0 that unknown codes give
  // further down.
  EXPECT_EQ(TarvexGetSetInfo(c, 1, 7), -1);
  EXPECT_EQ(TarvexGetSetInfo(c, 24, 0), 1);
  EXPECT_EQ(TarvexGetSetInfo(c, 24, 1), 1);
  EXPECT_EQ(TarvexGetSetInfo(c, 14, 0), 0);  // no re-entry
  // Code 32 limits its value to 0 to 100 instead of refusing it: 150 becomes 100 and -5 becomes 0.
  EXPECT_EQ(TarvexGetSetInfo(c, 32, 150), 100);
  EXPECT_EQ(TarvexGetSetInfo(c, 32, -5), 0);
  EXPECT_EQ(TarvexGetSetInfo(c, 33, 25), 50);
  EXPECT_EQ(TarvexGetSetInfo(c, 35, 0), 3);
  TarvexGetSetInfo(c, 34, 7);
  EXPECT_EQ(TarvexGetSetInfo(c, 35, 0), 7);
  // Code 34 refuses what is out of range where code 32 limits it: after 1e9, code 35 still reads
  // the 7 stored before.
  TarvexGetSetInfo(c, 34, 1e9);
  EXPECT_EQ(TarvexGetSetInfo(c, 35, 0), 7);
  // Codes 25 to 27 store a value and the code three higher reads it back, so 25 pairs with 28.
  TarvexGetSetInfo(c, 25, 30);
  TarvexGetSetInfo(c, 26, 1.5);
  TarvexGetSetInfo(c, 27, -2);
  EXPECT_EQ(TarvexGetSetInfo(c, 28, 0), 30);
  EXPECT_EQ(TarvexGetSetInfo(c, 29, 0), 1.5);
  EXPECT_EQ(TarvexGetSetInfo(c, 30, 0), -2);
  TarvexGetSetInfo(c, 17, 3);
  // The first axis takes 3, but 4 is out of range and leaves the second axis at its 1.
  TarvexGetSetInfo(c, 18, 4);
  EXPECT_EQ(t.em().axisMap[0], 3);
  EXPECT_EQ(t.em().axisMap[1], 1);
  TarvexGetSetInfo(c, 11, 2000);
  TarvexGetSetInfo(c, 13, 2);
  EXPECT_EQ(t.em().pictureParams[0], 2000);
  EXPECT_EQ(t.em().pictureParams[2], 2);
  for (int code : {0, 36, -1, 1000}) EXPECT_EQ(TarvexGetSetInfo(c, code, 1), 0.0);
  // Converting NaN to an integer is undefined in C++, so it has to be caught before the
  // conversion; it then counts as 0.
  EXPECT_EQ(TarvexGetSetInfo(c, 1, NAN), TarvexGetSetInfo(c, 1, 0));
  // This empties the lines collected so far, so that the next Take shows only what code 16 writes.
  // The -1 must neither write a line nor replace the resolution.
  t.Take();
  TarvexGetSetInfo(c, 16, 0.0025);
  TarvexGetSetInfo(c, 16, -1);
  EXPECT_EQ(t.Take(), (Lines{"0.0025 set_res\r"}));
  EXPECT_EQ(t.em().resolution, 0.0025);
}

TEST(Version, FilledOnlyForItsOwnSize) {
  // The caller puts the structure's size in its first field: five fields of four bytes make 20.
  // With 19 the other fields keep their 5s, yet the call still returns 0, so the status does not
  // tell a host whether anything was filled in.
  TarvexVersionInfo v{20, 0, 0, 0, 0};
  EXPECT_EQ(TarvexDllGetVersion(&v), 0);
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 9u);
  EXPECT_EQ(v.build, 0u);
  EXPECT_EQ(v.platform, 1u);
  TarvexVersionInfo w{19, 5, 5, 5, 5};
  EXPECT_EQ(TarvexDllGetVersion(&w), 0);
  EXPECT_EQ(w.major, 5u);
  EXPECT_EQ(TarvexDllGetVersion(nullptr), 0);
}

// Jobs no controller should see. Each must end with a status, in bounded time, with no
// fault under the sanitizers, in every language, as text and as records, translating and
// searching a restart point alike.
TEST(HostileJobs, EndWithAStatus) {
  // The seed is fixed and the standard defines the generator's sequence, so a failing job comes
  // out the same on the next run.
  std::mt19937 rng(1234);
  auto randomText = [&](const std::string& alphabet, std::size_t n) {
    std::string s(n, '\0');
    // The remainder picks a position in the alphabet, so a character listed twice, such as the
    // line end, turns up about twice as often.
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  std::string random(200000, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  // A plain run of digits also reaches a reader that takes no exponents. Four hundred nines are
  // far beyond the largest double, about 1.8e308.
  const std::string digits(400, '9');
  std::string huge = "G1 X1e38 Y-1e38 F1e38\rG2 X1e30 Y1e30 I1e38 J-1e38\rG4 F1e38\rG4 F-1e38\rG97 S99999999999\r"
                     "G98 P2008 D2147483647\rG98 P1008 D-2147483648\rG83 R1e38 Z1e38 Q1e38 F1e38\rG41 I1e38\r"
                     "G1 X1 Y1\rG1 X1e38 Y3\rG3 X-1e38 Y1 I1e30\rG40\rG72 X1e38 Y1e38 Z1e38 I1 J1 K1\r"
                     "G26 A1e38 B1e38 R2\rG27 X1e38 Y1e38\rG27 X-1e38 Y1e38\rG27 X0 Y3e38\rG25 A1 B1\r"
                     "G92 X1e38\rG1 X" + digits + " Y-" + digits + "\rG0 T" + digits + "\rN" + digits + " X1\r"
                     "G2 X1 Y1 Z" + digits + " I1 J1\rG19\rG3 Z1e38 X1 I1e38 K1e38\rG62\rG37\r";
  std::string splines;
  for (int i = 0; i < 300; ++i) {
    splines += "G26 A1 B0 R" + std::to_string(i % 4) + "\r";
    // X goes round 11 values and Y round 3, so the points repeat after 33 and each spline runs
    // over its own path several times. Neighbouring points still differ.
    for (int k = 0; k < 120; ++k) splines += "G27 X" + std::to_string((k * 37 + i) % 11) + " Y" + std::to_string(k % 3) + "\r";
    splines += "G25 A0 B1\r";
  }
  std::string lookAhead = "G41\rG1 X1 Y1\r";
  // Each block is 10 bytes long, which puts 20,000 bytes between the compensated move and the next
  // one that could give its corner a direction.
  for (int i = 0; i < 2000; ++i) lookAhead += "G4 F0.001\r";  // no motion for far beyond a chunk
  lookAhead += "G1 X5 Y1\r";
  std::string list = "PD";
  // No semicolon follows, so a single PD stays open over 20,000 line ends.
  for (int i = 0; i < 20000; ++i) list += std::to_string(i % 977) + ",\r\n";
  // Taken literally, a chord angle of 0.0000001 degrees would cut a full circle into 3.6 billion
  // pieces.
  const std::string hpgl = "CI" + digits + ";CI1021,0.0000001;AA0,0,1e300,1e-300;AR1,1,-1e300;ZS1e-300;PA1,1;"
                           "ZZ1;PA1e300,-1e300,1e300;ZR" + digits + ";ZO2008,2147483647;ZW1e300;SP" + digits +
                           ";TC" + std::string(9000, 'x') + ";//" + std::string(9000, '/') + ";!!!!;;;PU-,-,.;";
  std::string velto = "1e308 1e308 AC\r-1e308 1e308 1. U\r0. 0. 1e300 0. 1e300 R\r0. 0. 1e-300 0. 1e300 R\r"
                      "0. 0. 0. 1e300 0. 1e300 1e300 2 ahelic\r0. 0. 0. 1e300 0. 1e300 1e300 7 ahelic\r"
                      "0. 0. 0. 1e300 0. 1e300 45. 45. arc3\r1e300 set_res\r1e-300 set_res\r99999999999 delay\r"
                      "1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11. 12. 13. 14. 15. 16. bezier\r2147483647 tool_change\r"
                      "-5 PD\r3 start_spline4\r" + std::string(4000, '1') + ". 1. 1. 1. S4\rend_spline\r";
  for (int i = 0; i < 120; ++i) velto += "1e300 -1e300 SP\r";
  // Pictures of the largest header, of a negative size, and one cut short.
  const std::string header(20, '\x7f');
  // The last picture announces 5000 bytes and gets 5, so the job ends inside it.
  velto += "2147483647 PICT2 " + header + "\r" + std::string(3000, '\x7f') + "\r-5 PICT2 " + header + "\r5000 PICT2 " +
           std::string(5, 'x');
  // Bodies are strings with a length of their own because some hold NUL bytes: "nul bytes" passes
  // 20 explicitly, or its text would stop after "G1 X1". A body added to itself runs the second
  // time from the state the first run left behind.
  const struct {
    int type;
    const char* name;
    std::string body;
  } jobs[] = {
      {TARVEX_FILE_NC, "random bytes", random},
      {TARVEX_FILE_NC, "random words", randomText("GMXYZIJKFTNCRABQDSP0123456789.-+ \r\r//`", 200000)},
      {TARVEX_FILE_NC, "huge numbers", huge + huge},
      {TARVEX_FILE_NC, "long lines", std::string(20000, 'X') + "\r//" + std::string(30000, 'c') + "\rG1" +
                                         std::string(9000, ' ') + "X1 Y1\r" + "`" + std::string(6000, 'r') + "\r"},
      {TARVEX_FILE_NC, "no carriage return", std::string(60000, 'G') + "\nG1 X1 Y1\nG1 X2 Y2\n"},
      {TARVEX_FILE_NC, "nul bytes", std::string("G1 X1\0 Y1\rG2\0\0X1 I1\r", 20) + std::string(7000, '\0')},
      {TARVEX_FILE_NC, "line ends only", std::string(100000, '\r')},
      {TARVEX_FILE_NC, "splines", splines},
      {TARVEX_FILE_NC, "look-ahead past a chunk", lookAhead},
      {TARVEX_FILE_NC, "starts and ends", [] {
         std::string s;
         // Three thousand complete jobs pass through one context, so whatever a start sets up and
         // an end puts back is exercised as often.
         for (int i = 0; i < 3000; ++i) s += "M90\rG1 X1 Y1\rM2\r";
         return s;
       }()},
      {TARVEX_FILE_HPGL, "random bytes", random},
      {TARVEX_FILE_HPGL, "random commands", randomText("PAPDPUPRCIAAARSPZZZAZOTCIN0123456789.,-+; \r\n//!", 200000)},
      {TARVEX_FILE_HPGL, "extremes", hpgl + hpgl},
      {TARVEX_FILE_HPGL, "a list of 20,000 lines", list},
      {TARVEX_FILE_HPGL, "no separator", std::string(60000, 'P')},
      {TARVEX_FILE_VELTO, "random bytes", random},
      {TARVEX_FILE_VELTO, "random words", randomText("ACUR0123456789.-+ \r\r\n_PDSPFM`start_spline", 200000)},
      {TARVEX_FILE_VELTO, "extremes", velto},
      {TARVEX_FILE_VELTO, "numbers only", randomText("0123456789. ", 300000)},
      {TARVEX_FILE_VELTO, "no carriage return", std::string(60000, 'A')},
  };
  // Indexed by file type, with the empty string for type 0. Without its marker an NC body would be
  // skipped, as blocks before M90 are ignored, and an HP-GL body would run only one command a
  // step.
  const char* const starts[] = {"", "M90\r", "IN;", "start_plot\r"};
  for (const auto& job : jobs) {
    for (int source : {TARVEX_SOURCE_TEXT, TARVEX_SOURCE_RECORDS}) {
      for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(std::to_string(job.type) + " " + job.name + (source == 2 ? ", as records" : "") +
                     (restart ? ", searching a restart point" : ""));
        TestHost h;
        // Records cut arcs into pieces; the raster limits are the largest a host may set.
        const unsigned mode = (restart ? 259 : 3) & (source == TARVEX_SOURCE_RECORDS ? ~1u : ~0u);
        // For text the mode is 3, or 259 when searching; for records bit 0 is cleared, which gives
        // 2 or 258.
        TarvexContext* ctx =
            TarvexStart(source, &h.host, nullptr, job.type, "TOOLC_1 0.5\rPREC_OUT 15\r\x04", mode);
        ASSERT_NE(ctx, nullptr);
        TarvexGetSetInfo(ctx, 11, 2147483647.0);
        TarvexGetSetInfo(ctx, 12, 2147483647.0);
        if (restart) {
          // Setting all seven low flags lets steps end early for many reasons, so the feeding loop
          // has to resume again and again.
          TarvexBreakSet(ctx, 0x7F, 259);
          const double xy[2] = {1, 1};
          TarvexBreakXYZ(ctx, 3, xy);
        }
        const auto started = std::chrono::steady_clock::now();
        // The added line end closes a body that stops in the middle of a line, and M2 ends an NC
        // job. To the other languages it is just more input.
        FeedLikeHost(ctx, starts[job.type] + job.body + "\rM2\r");
        // The clock is read after the feed returns, so this fails on slow jobs, while a loop that
        // never ends shows as a hanging test. A steady clock is not moved by changes to the system
        // time.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        // The context must still answer its codes in whatever state the job left it.
        for (int code = 1; code <= 35; ++code)
          if (code != 20 && code != 21) TarvexGetSetInfo(ctx, code, 1);
        TarvexEnd(ctx);
      }
    }
  }
}

// The library a host links: its ten functions, bound by name, translate a job.
TEST(SharedLibrary, ExportsTheFlatInterface) {
  // RTLD_NOW resolves every function at once, so a missing one fails here and not in a later call.
  // RTLD_LOCAL keeps the library's names apart from the copies linked into the test.
  void* lib = dlopen(TARVEX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"TarvexStart", "TarvexStep", "TarvexBreakSet", "TarvexBreakLine", "TarvexBreakCmd",
                           "TarvexBreakXYZ", "TarvexEnd", "TarvexGetFileType", "TarvexGetSetInfo", "TarvexDllGetVersion"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // This is the mangled name of JobEmitter::Steps(), which must stay hidden. A name that does not
  // exist gives null as well, so a rename of the method needs the same change here.
  EXPECT_EQ(dlsym(lib, "_ZN10JobEmitter5StepsEv"), nullptr);
  // decltype takes only the signature from the header; the address comes from the library. A
  // changed declaration is thus followed without editing the casts.
  auto start = reinterpret_cast<decltype(&TarvexStart)>(dlsym(lib, "TarvexStart"));
  auto step = reinterpret_cast<decltype(&TarvexStep)>(dlsym(lib, "TarvexStep"));
  auto end = reinterpret_cast<decltype(&TarvexEnd)>(dlsym(lib, "TarvexEnd"));
  auto type = reinterpret_cast<decltype(&TarvexGetFileType)>(dlsym(lib, "TarvexGetFileType"));
  ASSERT_TRUE(start && step && end && type);
  std::string job = "M90\rG0 X1 Y1\rG1 X2.5 Y1 F6\rM2\r";
  EXPECT_EQ(type(job.data(), static_cast<int>(job.size())), TARVEX_FILE_NC);
  TestHost h;
  TarvexContext* ctx = start(1, &h.host, nullptr, 1, nullptr, 3);
  ASSERT_NE(ctx, nullptr);
  int n = static_cast<int>(job.size());
  EXPECT_EQ(step(ctx, job.data(), &n), 0);
  end(ctx);
  // G0 gives SSM and G1 gives SMM, each ahead of its move, and F6 is written as a feed line before
  // the move it applies to.
  EXPECT_EQ(h.lines, (Lines{"<start>", "start_plot CYCLE_START\r", "2 lang\r", "SSM\r", "1. 1. AC\r", "SMM\r", "6. FM\r",
                            "2.5 1. AC\r", "end_plot\r", "<end>"}));
  // Unloading comes last, because the four pointers and the code behind the context belong to the
  // library.
  dlclose(lib);
}

}  // namespace

}  // namespace test_interface
