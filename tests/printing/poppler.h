#pragma once

#include <QString>
#include <optional>

// What poppler's tools read from a PDF; nullopt when the tool is not installed.
//
// The text is folded to what the page shows: Qt 6.4 writes a PDF's text layer
// by looking each glyph up from the lowest code point, and the CJK fonts draw
// a radical (⽇ U+2F47) with its ideograph's glyph (日), so pdftotext reads
// radicals where the page shows ideographs.
std::optional<QString> pdfText(const QString& pdfPath);
// The output of pdfinfo ("Pages:", "Page size: 683 x 264 pts", ...).
std::optional<QString> pdfInfo(const QString& pdfPath);
