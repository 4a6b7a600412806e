// What the frames of the program share without windows: the tool-bar list handed to
// the plug-ins, and the alignment styles, dock bars and answers the frames speak in.
// The frame windows themselves (CMainFrameBase, KRChildFrame) are desktop classes, in
// controls/framebases.h.
#pragma once

#include "platform/coblist.h"
#include "platform/types.h"
#include "platform/winmsg.h"

// The command that closes a print preview.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;

// Tool-bar alignment styles and the dock bars of a frame.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

// Answers to a mouse activation.
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;

// A frame's tool bars, handed to the plug-ins. The list does not own them.
class CToolBarList : public CObList {
 public:
  CToolBarList() : CObList(10) {}
  ~CToolBarList() override { RemoveAll(); }
};

// The dock bar of an alignment style, tested top, bottom, left, right; 0 for none.
constexpr UINT DockBarIdForStyle(DWORD style) {
  return (style & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
         : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
         : (style & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
         : (style & CBRS_ALIGN_RIGHT)  ? AFX_IDW_DOCKBAR_RIGHT
                                       : 0;
}
