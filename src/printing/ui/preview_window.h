#pragma once

#include <QDialog>
#include <QPrinter>

class FileDialogs;
class Prompt;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;
class Report;

// The preview of every print: pages through a prepared report, zooms, prints
// it and saves it as a PDF. It opens at 100 %; the page keys (PgUp, PgDn,
// Home, End) turn the pages wherever the focus is.
class TFrmPreView final : public QDialog {
    Q_OBJECT
public:
    // pdfPath is where 保存PDF proposes to save.
    TFrmPreView(const Report& report, Prompt& prompt, FileDialogs& files, QString pdfPath,
                QWidget* parent = nullptr);
    ~TFrmPreView() override;

    QPrintPreviewWidget* preview() const { return preview_; }
    int currentPage() const;
    int pageCount() const;

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void fitWindow();
    void actualSize();
    void fitWidth();
    void printReport();
    void savePdf();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(QHBoxLayout* row, const char* name, const QString& text,
                           void (TFrmPreView::*slot)());
    QPushButton* addZoomButton(QHBoxLayout* row, const char* name, const QString& text,
                               void (TFrmPreView::*slot)());
    bool turnPage(int key);
    void showPage(int page);
    void updatePageLabel();

    const Report& report_;
    Prompt& prompt_;
    FileDialogs& files_;
    QString pdfPath_;
    QPrinter printer_;
    bool printFailed_ = false;
    QPrintPreviewWidget* preview_;
    QLabel* pageLabel_;
    QButtonGroup* zoomButtons_;
    QPushButton* wholePage_ = nullptr;
    QPushButton* actualSize_ = nullptr;
    QPushButton* pageWidth_ = nullptr;
};
