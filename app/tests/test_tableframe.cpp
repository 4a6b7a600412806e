/*
 * The checks climb from bare parts to the running program: first the chain of hooks that sees a
 * window's messages before the window does, then the functions that work out the caption's strips
 * and text colour, then the frame around an open marker. The hook tests share a window and a log,
 * and the order of the log's entries is what they prove. The frame tests write their settings
 * first and start the program only when a marker is opened, since settings written later could
 * miss the start. Captions are read back pixel by pixel from pictures drawn through the frame's
 * own paint message.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiSubWindow>

#include <string>
#include <vector>

#include "app/tests/programfixture.h"
#include "app/views/captionpainter.h"
#include "app/views/syscolors.h"
#include "app/views/tableframe.h"
#include "model/material.h"
#include "model/table.h"
#include "platform/qt/qpainterdc.h"

namespace test_tableframe {

using apptest::Program;

// The hook chain

namespace {

// A window whose messages go through its hooks first; what reaches its own handling
// is noted and answered with 100 + the message.
class HookedWnd : public CWnd {
 public:
  std::vector<UINT> own;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    // When the hooks have settled the message, their answer is returned here and this call notes
    // nothing in own.
    if (CSubclassWnd::Dispatch(this, message, wParam, lParam, result)) return result;
    own.push_back(message);
    return 100 + message;
  }
};

// Notes its name for every message; swallows 7; a sender sends the window 8 while it
// has 9.
class NamedHook : public CSubclassWnd {
 public:
  // The log is held by reference, so several hooks write into one list and their order can be
  // compared. It has to outlive the hooks.
  NamedHook(const char* name, std::vector<std::string>& log, bool sender = false)
      : name_(name), log_(log), sender_(sender) {}
  LRESULT WindowProc(UINT message, WPARAM, LPARAM) override {
    log_.push_back(name_ + ":" + std::to_string(message));
    if (message == 7) return 7;
    // The nested message is sent before Default, so 8 runs through the whole chain while 9 is
    // still waiting in this hook. Default takes no arguments: which message it passes on must be
    // remembered separately for each nested call.
    if (message == 9 && sender_) GetHookedWindow()->SendMessage(8);
    return Default();
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool sender_;
};

// The window and the log are members while the hooks are locals of each test, so the hooks are
// destroyed first and still find a living window to leave.
class HookChain : public ::testing::Test {
 protected:
  HookedWnd wnd;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(HookChain, HooksRunNewestFirstAndUnhookingRestoresTheOlderOnes) {
  NamedHook older("older", log), newer("newer", log);
  older.HookWindow(&wnd);
  newer.HookWindow(&wnd);
  EXPECT_EQ(CSubclassWnd::FirstHook(&wnd), &newer);
  // 105 is the window's own answer, 100 + 5, handed back unchanged through Default in both hooks.
  EXPECT_EQ(wnd.SendMessage(5), 105);
  EXPECT_EQ(log, (std::vector<std::string>{"newer:5", "older:5"}));
  EXPECT_EQ(wnd.own, std::vector<UINT>{5});

  // Hooking to nullptr is how a hook is taken off; the hook object itself lives on.
  newer.HookWindow(nullptr);
  EXPECT_EQ(CSubclassWnd::FirstHook(&wnd), &older);
  log.clear();
  wnd.SendMessage(6);
  EXPECT_EQ(log, std::vector<std::string>{"older:6"});

  // The last one gone: the window has its messages to itself again.
  older.HookWindow(nullptr);
  EXPECT_EQ(CSubclassWnd::FirstHook(&wnd), nullptr);
  log.clear();
  // A hook still in place would have swallowed 7 and answered 7; 107 can only come from the
  // window.
  EXPECT_EQ(wnd.SendMessage(7), 107);
  EXPECT_TRUE(log.empty());
}

TEST_F(HookChain, AHookTakenFromTheMiddleLeavesTheChainWhole) {
  NamedHook a("a", log), b("b", log), c("c", log);
  a.HookWindow(&wnd);
  b.HookWindow(&wnd);
  c.HookWindow(&wnd);
  // b is neither the newest nor the oldest, so c has to be joined to a. If c still pointed at b,
  // the log would show b:5.
  b.HookWindow(nullptr);
  wnd.SendMessage(5);
  EXPECT_EQ(log, (std::vector<std::string>{"c:5", "a:5"}));
  {
    // A hook that goes away takes itself out.
    NamedHook d("d", log);
    // No unhooking call follows: the destructor has to do it at the closing brace, or the next
    // message would reach a dead object.
    d.HookWindow(&wnd);
  }
  log.clear();
  wnd.SendMessage(5);
  EXPECT_EQ(log, (std::vector<std::string>{"c:5", "a:5"}));
}

TEST_F(HookChain, AMessageSentWhileOneIsHandledGoesThroughTheHooksAgain) {
  NamedHook a("a", log), b("b", log, true);
  a.HookWindow(&wnd);
  b.HookWindow(&wnd);
  // 7 is swallowed by the newest hook: neither the older one nor the window sees it.
  EXPECT_EQ(wnd.SendMessage(7), 7);
  EXPECT_TRUE(wnd.own.empty());
  log.clear();
  wnd.SendMessage(9);
  // b sends 8 while it handles 9; Default then passes 9 on, not 8.
  EXPECT_EQ(log, (std::vector<std::string>{"b:9", "b:8", "a:8", "a:9"}));
  // The window sees 8 first, because the nested send is finished before b lets 9 go on.
  EXPECT_EQ(wnd.own, (std::vector<UINT>{8, 9}));
}

TEST_F(HookChain, DestroyingTheWindowUnhooksEveryHookFirst) {
  NamedHook a("a", log), b("b", log);
  a.HookWindow(&wnd);
  b.HookWindow(&wnd);
  wnd.SendMessage(WM_NCDESTROY);
  // These hooks log every message they get, so an empty log shows that they were off before
  // WM_NCDESTROY could reach them. The window still handles it itself.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(wnd.own, std::vector<UINT>{WM_NCDESTROY});
  EXPECT_FALSE(a.IsHooked());
  EXPECT_FALSE(b.IsHooked());
  EXPECT_EQ(CSubclassWnd::FirstHook(&wnd), nullptr);
}

// The caption's ground and text colour

TEST(CaptionGradient, StripsDarkenLeftwardsFromFiveSixthsToBlack) {
  const COLORREF base = RGB(200, 100, 50);
  // Five sixths of 384 is 320, where the plain colour begins, and a 64th of 320 gives strips 5
  // pixels wide.
  const std::vector<CaptionStrip> s = CaptionGradient(384, base);
  // The base colour, 63 strips from 315 down to 5, black from 0 to 5.
  ASSERT_EQ(s.size(), 65u);
  EXPECT_EQ(s.front().x, 320);
  EXPECT_EQ(s.front().width, 64);
  EXPECT_EQ(s.front().color, base);
  EXPECT_EQ(s[1].x, 315);
  EXPECT_EQ(s[1].width, 5);
  EXPECT_EQ(s[63].x, 5);
  EXPECT_EQ(s.back().x, 0);
  EXPECT_EQ(s.back().width, 5);
  EXPECT_EQ(s.back().color, RGB(0, 0, 0));
  // c - (k d)^2 c / e^2: k = 1 changes nothing yet; k = 63 is nearly black.
  EXPECT_EQ(s[1].color, base);
  // The division is in whole numbers: 63 * 5 is 315, squared 99225, over 320 squared, 102400. Red
  // loses 193 of 200 and keeps 7; green keeps 4 and blue 2. For k = 1 the loss is 25 * 200 /
  // 102400, which is cut to 0.
  EXPECT_EQ(s[63].color, RGB(200 - 99225 * 200 / 102400, 100 - 99225 * 100 / 102400, 50 - 99225 * 50 / 102400));

  // The first two widths lie on either side of a step: five sixths of 153 is 127, which holds 64
  // once, and of 154 it is 128, which holds it twice. For 1000 it is 833, and 833 / 64 gives 13.
  struct Case {
    int width;
    int d;
  } cases[] = {{153, 1}, {154, 2}, {1000, 13}};
  for (const Case& c : cases) {
    const std::vector<CaptionStrip> g = CaptionGradient(c.width, base);
    EXPECT_EQ(g[1].width, c.d) << c.width;
  }
  // One pixel or none: no strips, and nothing black before e (= 0).
  const std::vector<CaptionStrip> one = CaptionGradient(1, base);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].x, 0);
  EXPECT_TRUE(CaptionGradient(0, base).empty());
}

TEST(CaptionGradient, EveryWidthIsCoveredOnceAndDarkensMonotonically) {
  for (int width = 1; width <= 4000; width += 13) {
    std::vector<CaptionStrip> s = CaptionGradient(width, RGB(255, 255, 255));
    // Counting the strips over each pixel catches a gap (0) as well as an overlap (2), which a sum
    // of the widths could let cancel out.
    std::vector<int> cover(static_cast<std::size_t>(width), 0);
    for (const CaptionStrip& strip : s)
      for (int x = strip.x; x < strip.x + strip.width; ++x) {
        ASSERT_GE(x, 0) << width;
        ASSERT_LT(x, width) << width;
        ++cover[static_cast<std::size_t>(x)];
      }
    for (int x = 0; x < width; ++x) ASSERT_EQ(cover[static_cast<std::size_t>(x)], 1) << width << " at " << x;
    // Leftwards never lighter (the wide captions too: no overflow).
    for (std::size_t i = 2; i + 1 < s.size(); ++i) ASSERT_LE(GetRValue(s[i].color), GetRValue(s[i - 1].color)) << width;
  }
}

TEST(CaptionGradient, ADarkTextColourIsReplacedByWhite) {
  // Lightness runs to 240 here: (128 + 0) * 240 / 510 is 60. That counts as dark, while the yellow
  // below, at about 94, is kept, so the limit lies between the two.
  EXPECT_EQ(ColorLightness(RGB(0, 0, 128)), 60);
  EXPECT_EQ(ActiveCaptionTextColor(RGB(0, 0, 128)), RGB(255, 255, 255));
  EXPECT_EQ(ActiveCaptionTextColor(RGB(0, 0, 0)), RGB(255, 255, 255));
  EXPECT_EQ(ActiveCaptionTextColor(RGB(200, 200, 0)), RGB(200, 200, 0));
}

// The frame in the program

namespace {

class TableFrame : public Program {
 protected:
  // Only settings are written here. The program starts in Open, which leaves a test room to add
  // settings of its own before that.
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    settings->WriteInt("WindowSettings", "MDIMax", 0);
  }
  CKestromDoc* Open() {
    // A second Open in one test goes on with the running program. A failed start gives nullptr, as
    // does a document of another type.
    if (!app && !Start({})) return nullptr;
    return dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(WriteShirt().c_str()));
  }
  // This follows the activation: once another marker is opened it returns that one's frame, so a
  // test that needs the first must keep its pointer.
  CTableChildFrame* Frame() { return dynamic_cast<CTableChildFrame*>(Main()->MDIGetActive()); }
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(Main(), TRUE);
    return ui;
  }
  // The frame's caption of a width, drawn as the painter asks for it.
  QImage Caption(int width, int active, int height = 20) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainterDC dc(&picture);
    // The request and the drawing context live on the stack, which works because SendMessage
    // returns only after the painting is done. The context is ended before the picture is handed
    // out, as Qt wants no painter active on an image that goes away.
    PAINTCAP request{width, height, &dc};
    Frame()->SendMessage(WM_PAINT_CAPTION, static_cast<WPARAM>(active), reinterpret_cast<LPARAM>(&request));
    dc.End();
    return picture;
  }
  static COLORREF At(const QImage& image, int x, int y) {
    // A COLORREF has red in its lowest byte and Qt's pixel value has blue there, so the channels
    // are taken over one by one.
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
  }
};

}  // namespace

TEST_F(TableFrame, AMarkerOpensInATableFrameWithItsRuler) {
  ASSERT_NE(Open(), nullptr);
  CTableChildFrame* frame = Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetControlBar(IDW_RULER_BAR), &frame->GetRulerBar());
  EXPECT_TRUE(frame->GetRulerBar().IsVisible());
  // The caption painter is the newest hook on the frame, so it sees each message ahead of older
  // hooks.
  EXPECT_EQ(CSubclassWnd::FirstHook(frame), &frame->GetCaptionPainter());
  EXPECT_EQ(frame->GetCaptionText().str(), "a.pat : material Shirting, table 1");
  // A new window text goes through the caption's hooks to the window.
  frame->SetWindowText("Marker");
  // The window keeps the bare text. Material and table are added only when the caption is put
  // together, so they can't pile up in the window's title.
  EXPECT_EQ(frame->GetWindowTextString().str(), "Marker");
  EXPECT_EQ(frame->GetCaptionText().str(), "Marker : material Shirting, table 1");
}

TEST_F(TableFrame, TheRulerCommandTogglesTheBarAndItsSettingFollows) {
  settings->WriteInt("Layout", "Ruler", 0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Frame()->GetRulerBar().IsVisible());
  EXPECT_EQ(Update(IDW_RULER_BAR).check, 0);
  // The command goes to the main window although the bar belongs to the frame, so the routing to
  // the active frame is tested too.
  Main()->SendMessage(WM_COMMAND, IDW_RULER_BAR, 0);
  EXPECT_TRUE(Frame()->GetRulerBar().IsVisible());
  EXPECT_EQ(Update(IDW_RULER_BAR).check, 1);
  EXPECT_EQ(Update(IDW_RULER_BAR).enabled, 1);
  // The window goes: its ruler setting is kept for the next one.
  Frame()->SendMessage(WM_CLOSE);
  qttest::Settle();
  EXPECT_EQ(Main()->MDIGetActive(), nullptr);
  // The setting began as 0, so the 1 was written by the closing window; the marker opened next
  // then has to read it.
  EXPECT_EQ(settings->GetInt("Layout", "Ruler", 0), 1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Frame()->GetRulerBar().IsVisible());
}

TEST_F(TableFrame, ClosingTheWindowClearsTheTablesFiguresInTheStatusBar) {
  ASSERT_NE(Open(), nullptr);
  // The figures are set by hand, so there is something to clear whatever the marker itself would
  // show.
  Main()->SetPatternName("Front");
  Main()->SetEfficiency(81.5, 0);
  Frame()->SendMessage(WM_CLOSE);
  qttest::Settle();
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(CKRStatusBar::ind_pattern).str(), "No Selection");
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(CKRStatusBar::ind_efficiency).str(), "N/A");
  EXPECT_TRUE(Documents().empty());
}

TEST_F(TableFrame, TheActiveCaptionRunsFromBlackToTheMaterialsColour) {
  CKestromDoc* doc = Open();
  ASSERT_NE(doc, nullptr);
  Material* m = doc->m_Project.GetCurMaterial();
  m->SetColor(RGB(40, 160, 80), false);
  const QImage active = Caption(384, 1);
  EXPECT_EQ(At(active, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(At(active, 383, 0), RGB(40, 160, 80));
  // Pixel 316 is in the first darkened strip, 315 to 319, whose loss of 25 * 160 / 102400 is cut
  // to 0. Pixel 160 below begins strip 32, where green loses 160 * 160 * 160 / 102400, or 40.
  EXPECT_EQ(At(active, 316, 0), RGB(40, 160, 80));
  const COLORREF mid = At(active, 160, 0);
  EXPECT_LT(GetGValue(mid), 160);
  EXPECT_GT(GetGValue(mid), 0);
  // Inactive: the desktop's inactive caption colour throughout.
  const QImage inactive = Caption(384, 0);
  EXPECT_EQ(At(inactive, 1, 0), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(At(inactive, 383, 0), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(TableFrame, TheCaptionNamesTheMaterialAndTableAsTheyAre) {
  CKestromDoc* doc = Open();
  ASSERT_NE(doc, nullptr);
  Material* m = doc->m_Project.GetCurMaterial();
  // The percent signs are there on purpose: a name used as a format string would come out garbled
  // or read an argument that doesn't exist.
  m->m_Name = "50% Cotton %s";
  m->m_Tables.Add(new CTable);
  doc->SelectTable(2);
  EXPECT_EQ(Frame()->GetCaptionText().str(), "a.pat : material 50% Cotton %s, table 2");
  doc->m_Project.m_Materials.DestroyAll();
  // With the materials destroyed, index 0 names nothing and GetCurMaterial gives nullptr; the
  // caption must then do without material and table.
  doc->m_Project.SetCurMaterialIndex(0);
  ASSERT_EQ(doc->m_Project.GetCurMaterial(), nullptr);
  EXPECT_EQ(Frame()->GetCaptionText().str(), "a.pat - ");
}

TEST_F(TableFrame, ChangedSystemColoursMakeTheNextPaintCreateItsFontsAgain) {
  ASSERT_NE(Open(), nullptr);
  // The picture is thrown away; the call is made because painting is what creates the fonts.
  Caption(384, 1);
  EXPECT_TRUE(Frame()->HasCaptionFonts());
  Frame()->SendMessage(WM_SYSCOLORCHANGE);
  EXPECT_FALSE(Frame()->HasCaptionFonts());
  Caption(384, 1);
  EXPECT_TRUE(Frame()->HasCaptionFonts());
}

TEST_F(TableFrame, TheCaptionIsDrawnOnTheTitleAreaInTheStateOfTheWindow) {
  ASSERT_NE(Open(), nullptr);
  CTableChildFrame* first = Frame();
  // A maximised frame has no title area, so it is restored before its caption rectangle is asked
  // for.
  first->MDIRestore();
  CCaptionPainter& painter = first->GetCaptionPainter();
  EXPECT_EQ(painter.IsActive(), 1);
  const CRect area = painter.GetCaptionRect();
  ASSERT_FALSE(area.IsRectEmpty());
  const QImage* picture = painter.RenderCaption();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), area.Width());
  EXPECT_EQ(picture->height(), area.Height());
  EXPECT_EQ(At(*picture, 0, 0), RGB(0, 0, 0));
  // The desktop's own buttons stay clear of the text.
  const CaptionParts parts = painter.GetParts(area.Width(), area.Height());
  EXPECT_FALSE(parts.desktopDrawn.empty());
  EXPECT_LT(parts.textRight, area.Width());

  // Another window comes forward: this caption goes inactive.
  ASSERT_NE(app->OpenDocumentFile(WriteShirt("b.pat").c_str()), nullptr);
  ASSERT_NE(Frame(), first);
  EXPECT_EQ(painter.IsActive(), 0);
  EXPECT_EQ(At(*painter.RenderCaption(), 0, 0), GetSysColor(COLOR_INACTIVECAPTION));
  // A maximised window has no title area of its own.
  first->MDIMaximize();
  EXPECT_EQ(painter.RenderCaption(), nullptr);
}

}  // namespace test_tableframe
