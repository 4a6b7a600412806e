// The window of a marker document: the pattern strip above the table view in a static
// splitter, the ruler along the bottom, and a caption of the program's own that shows
// the document, the current material and table over a gradient in the material's
// colour, so each material's window is known at a glance.
#pragma once

#include <memory>

#include "app/views/captionpainter.h"
#include "app/views/rulerbar.h"
#include "platform/qt/frame.h"

class CKestromDoc;

class CTableChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTableChildFrame)
  DECLARE_MESSAGE_MAP()
 public:
  CTableChildFrame();
  ~CTableChildFrame() override;

  // Maximised when the program's child windows are.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  // The caption's hooks see every message first.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Goes as WM_SETTEXT, so the caption is painted again.
  void SetWindowText(const char* text) override;
  // Without a view the frame knows its document by itself.
  CDocument* GetActiveDocument() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // The main frame's status bar forgets the table's figures.
  void OnClose() override;
  BOOL DestroyWindow() override;
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
  void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU alternative) override;
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
  // The caption follows the material, its colour and the table shown.
  void OnIdleUpdateCmdUI() override;

  CKestromDoc* GetDocument();
  CRulerBar& GetRulerBar() { return m_wndRulerBar; }
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }
  CCaptionPainter& GetCaptionPainter() { return m_CaptionPainter; }
  bool IsRulerVisible() const { return m_bRulerVisible; }
  bool HasCaptionFonts() const { return m_pCaptionFont != nullptr; }
  // The caption's text after the frame's title: "%s : material %s, table %d", the
  // window text and " - " without a current material, nothing without a document.
  CString GetCaptionText();


 protected:
  BOOL OnRulerBar(UINT id);
  void OnUpdateRulerBar(CCmdUI* ui);
  LRESULT OnPaintCaption(WPARAM active, LPARAM request);
  void PostNcDestroy() override;

 private:
  void MakeFonts();

  CSplitterWnd m_wndSplitter;
  CRulerBar m_wndRulerBar{true};
  bool m_bRulerVisible = true;
  CCaptionPainter m_CaptionPainter;
  std::unique_ptr<CFont> m_pCaptionFont;
  std::unique_ptr<CFont> m_pTitleFont;
  CKestromDoc* m_pDoc = nullptr;  // only while no view shows it
  // What the caption showed last, so the idle pass repaints only on a change.
  CString m_strShown;
  COLORREF m_crShown = 0;
};
