#pragma once

#include "print_request.h"

class FileDialogs;
class Prompt;
class QWidget;
class Report;
class TDM;

// How a window prints: it builds a PrintRequest (template, data set, named
// variables) and calls previewPrint; the preview opens modally and the user
// prints or saves a PDF from there. Failures, such as an empty data set
// ("没有数据打印") or a missing template, are shown instead.
void previewPrint(const TDM& tdm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                  const PrintRequest& request);

// Shows a prepared report; 保存PDF proposes the data folder's export/.
void showPreview(const TDM& tdm, const Report& report, Prompt& prompt, FileDialogs& files,
                 QWidget* parent);

// The generic editor's print buttons: "打印定金单" (flag 29), "打印其他收入" (8)
// and "打印其他支出" (23) for the document with this id.
void printBaseinfoDocument(TDM& tdm, Prompt& prompt, FileDialogs& files, QWidget* parent, int flag,
                           qint64 id);
