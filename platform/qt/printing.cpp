#include "platform/qt/printing.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>

#include "platform/document.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/qtconv.h"

namespace qt {

bool PrintViewToPdf(CView* view, const char* path) {
  if (!view || !path || !*path) return false;
  CPrintInfo info;
  if (!view->OnPreparePrinting(&info)) return false;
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
    for (info.m_nCurPage = info.m_nMinPage; info.m_nCurPage <= info.m_nMaxPage && info.m_bContinuePrinting;
         ++info.m_nCurPage) {
      if (info.m_nCurPage > info.m_nMinPage && !printer.newPage()) break;
      view->OnPrepareDC(&dc, &info);
      view->OnPrint(&dc, &info);
    }
    view->OnEndPrinting(&dc, &info);
    dc.End();
    ok = printer.printerState() != QPrinter::Error;
  }
  return ok && QFileInfo(FromCp1252(CString(path))).size() > 0;
}

void PrintView(CView* view) {
  if (!view) return;
  CFileDialog dlg(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "PDF Files (*.pdf)|*.pdf||",
                  view->GetViewWnd());
  dlg.m_ofn.lpstrTitle = "Print to PDF";
  if (dlg.DoModal() != IDOK) return;
  if (!PrintViewToPdf(view, dlg.GetPathName()))
    AfxMessageBox("The view could not be printed to " + dlg.GetPathName() + ".", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace qt
