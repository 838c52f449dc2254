#pragma once

#include <QString>
#include <optional>

// What poppler's tools read from a PDF; nullopt when the tool is not installed.
std::optional<QString> pdfText(const QString& pdfPath);
// The output of pdfinfo ("Pages:", "Page size: 683 x 264 pts", ...).
std::optional<QString> pdfInfo(const QString& pdfPath);
