// Conversions between the platform's values and Qt's: colours, fonts, rectangles, and
// the Windows-1252 bytes of the program's strings.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/types.h"

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
// The face, height (pixels, a positive height the whole cell), weight and style of a
// logical font. A face not on the system is looked up through its substitutes.
QFont ToQFont(const LOGFONT& lf);
QRect ToQRect(const tagRECT& r);
CRect FromQRect(const QRect& r);

// Bytes shown as Windows-1252, and back; a character outside it becomes '?'.
QString FromCp1252(const char* text, int length);
inline QString FromCp1252(const CString& s) { return FromCp1252(s.c_str(), s.GetLength()); }
CString ToCp1252(const QString& s);
