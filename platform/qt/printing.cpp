/*
 * Prints a view page by page into an A4 PDF file. Both entry points let the view fill a CPrintInfo
 * first and then pass it to PrintPreparedToPdf, which makes the begin, page and end calls in
 * order; PrintView puts the dialog in between and reports a failure.
 */
#include "platform/qt/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>

#include "platform/document.h"
#include "platform/msgbox.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/qtconv.h"

namespace qt {

namespace {

// The document's own name with ".pdf", beside it; none for a document never saved.
CString DefaultPdfName(CView* view) {
  CDocument* doc = view->GetDocument();
  if (!doc || doc->GetPathName().IsEmpty()) return CString();
  const QFileInfo file(FromCp1252(doc->GetPathName()));
  // Only the last extension is replaced: "plan.v2.doc" gives "plan.v2.pdf".
  return ToCp1252(file.dir().filePath(file.completeBaseName() + ".pdf"));
}

// The pages of a view already prepared, with the range in info.
bool PrintPreparedToPdf(CView* view, CPrintInfo& info, const char* path) {
  if (!view || !path || !*path) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(FromCp1252(CString(path)));
  printer.setPageSize(QPageSize(QPageSize::A4));
  bool ok;
  {
    QPainterDC dc(&printer, true);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    info.m_rectDraw = CRect(0, 0, page.width(), page.height());
    view->OnBeginPrinting(&dc, &info);
    // The limits are read after OnBeginPrinting and again before each page, so the view can still
    // change them or stop by clearing m_bContinuePrinting.
    for (info.m_nCurPage = info.m_nMinPage; info.m_nCurPage <= info.m_nMaxPage && info.m_bContinuePrinting;
         ++info.m_nCurPage) {
      // The printer starts on a fresh page, so pages 1 to 3 need only two newPage calls.
      if (info.m_nCurPage > info.m_nMinPage && !printer.newPage()) break;
      view->OnPrepareDC(&dc, &info);
      view->OnPrint(&dc, &info);
    }
    view->OnEndPrinting(&dc, &info);
    dc.End();
    ok = printer.printerState() != QPrinter::Error;
  }
  // Tested after the painting has ended, when the file has been written out. A missing or empty
  // file has size 0 and counts as failure.
  return ok && QFileInfo(FromCp1252(CString(path))).size() > 0;
}

}  // namespace

bool PrintViewToPdf(CView* view, const char* path) {
  if (!view || !path || !*path) return false;
  CPrintInfo info;
  if (!view->OnPreparePrinting(&info)) return false;
  return PrintPreparedToPdf(view, info, path);
}

void PrintView(CView* view) {
  if (!view) return;
  CPrintInfo info;
  if (!view->OnPreparePrinting(&info)) return;
  // Preparing comes before the dialog because the dialog asks info whether a selection can be
  // printed, and writes the chosen range into the same object.
  CPrintDialog dlg(info, DefaultPdfName(view), view->GetViewWnd());
  if (dlg.DoModal() != IDOK) return;
  if (!PrintPreparedToPdf(view, info, dlg.GetPathName()))
    AfxMessageBox("The view could not be printed to " + dlg.GetPathName() + ".", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace qt
