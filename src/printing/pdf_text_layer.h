#pragma once

#include <QByteArray>

class QFont;

// A saved PDF's text layer (its ToUnicode maps) names each glyph by the lowest
// code point the font draws with it. The CJK fonts draw radicals (⽇ U+2F47)
// and some rare ideographs with the glyph of a common ideograph (日), so a
// search or a copy from the PDF would find "⽇期" where the page shows "日期".
// Renames those code points to the common ideograph drawn with the same glyph.
// Only same-length hex codes change: the file keeps its size and offsets.
QByteArray withCommonIdeographs(QByteArray pdf, const QFont& font);
