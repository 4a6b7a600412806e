/*
 * Translates system colour indexes into roles of the Qt application palette. The palette is read
 * on each call and not cached, so a changed theme shows the next time a caller paints.
 */
#include "app/views/syscolors.h"

#include <QApplication>
#include <QPalette>

COLORREF GetSysColor(int index) {
  const QPalette p = QApplication::palette();
  QColor c;
  switch (index) {
    case COLOR_WINDOW: c = p.color(QPalette::Active, QPalette::Base); break;
    case COLOR_WINDOWFRAME: c = p.color(QPalette::Active, QPalette::Shadow); break;
    case COLOR_WINDOWTEXT: c = p.color(QPalette::Active, QPalette::WindowText); break;
    case COLOR_ACTIVECAPTION: c = p.color(QPalette::Active, QPalette::Highlight); break;
    // The two inactive caption colours come from the palette's Inactive group, the others from
    // Active.
    case COLOR_INACTIVECAPTION: c = p.color(QPalette::Inactive, QPalette::Mid); break;
    case COLOR_CAPTIONTEXT: c = p.color(QPalette::Active, QPalette::HighlightedText); break;
    case COLOR_INACTIVECAPTIONTEXT: c = p.color(QPalette::Inactive, QPalette::WindowText); break;
    case COLOR_BTNFACE: c = p.color(QPalette::Active, QPalette::Button); break;
    case COLOR_BTNSHADOW: c = p.color(QPalette::Active, QPalette::Dark); break;
    case COLOR_BTNHIGHLIGHT: c = p.color(QPalette::Active, QPalette::Light); break;
    default: return RGB(0, 0, 0);
  }
  // Alpha is dropped, as a COLORREF made by RGB has none.
  return RGB(c.red(), c.green(), c.blue());
}
