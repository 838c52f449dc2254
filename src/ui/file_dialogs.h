#pragma once

#include <QString>

// File choosers behind a seam, so tests answer them the way they answer prompts.
// Each returns the chosen path, or the empty text when the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // filter as in "Excel 文件 (*.xlsx *.xls)"; several separated by ";;".
    virtual QString openFile(const QString& caption, const QString& filter,
                             const QString& startDir = {}) = 0;
    virtual QString saveFile(const QString& caption, const QString& filter,
                             const QString& suggestedPath = {}) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& startDir = {}) = 0;
};
