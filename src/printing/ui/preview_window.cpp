/*
 * A modal dialog that previews, prints and saves a Report. The dialog owns printer_, and the
 * QPrintPreviewWidget paints on it through paintRequested, which calls report_.print and records a
 * failure in printFailed_. Buttons and page keys call the page, zoom, print and PDF slots, and
 * each change of page or preview refreshes the page label. An event filter on the preview and its
 * children sends the page keys to turnPage before the view can scroll on them. The Report, Prompt
 * and FileDialogs are held by reference and must outlive the dialog.
 */
#include "preview_window.h"

#include "file_dialogs.h"
#include "prompt.h"
#include "report.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TFrmPreView::TFrmPreView(const Report& report, Prompt& prompt, FileDialogs& files, QString pdfPath,
                         QWidget* parent)
    : QDialog(parent), report_(report), prompt_(prompt), files_(files),
      pdfPath_(std::move(pdfPath)), printer_(QPrinter::HighResolution),
      preview_(new QPrintPreviewWidget(&printer_, this)), pageLabel_(new QLabel(this)),
      zoomButtons_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("TFrmPreView"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    printer_.setDocName(report_.name());
    // Full page makes the report's coordinates start at the paper's edge rather than at the
    // printable area.
    printer_.setFullPage(true);
    // The preview and the printer start with the template's paper and margins.
    printer_.setPageLayout(report_.page().pageLayout());
    preview_->setObjectName(QStringLiteral("preview"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { printFailed_ = !report_.print(*printer); });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &TFrmPreView::updatePageLabel);

    auto* buttons = new QHBoxLayout;
    addButton(buttons, "btnFirst", QStringLiteral("第一页"), &TFrmPreView::firstPage);
    addButton(buttons, "btnPrior", QStringLiteral("上一页"), &TFrmPreView::previousPage);
    addButton(buttons, "btnNext", QStringLiteral("下一页"), &TFrmPreView::nextPage);
    addButton(buttons, "btnLast", QStringLiteral("最后一页"), &TFrmPreView::lastPage);
    buttons->addSpacing(12);
    addButton(buttons, "btnPrint", QStringLiteral("打印"), &TFrmPreView::printReport);
    addButton(buttons, "btnPdf", QStringLiteral("保存PDF"), &TFrmPreView::savePdf);
    buttons->addSpacing(12);
    // The three zoom buttons are checkable in one exclusive group, so checking one unchecks the
    // others.
    wholePage_ =
        addZoomButton(buttons, "btnWhole", QStringLiteral("适合窗口"), &TFrmPreView::fitWindow);
    actualSize_ =
        addZoomButton(buttons, "btnActual", QStringLiteral("实际大小"), &TFrmPreView::actualSize);
    pageWidth_ =
        addZoomButton(buttons, "btnWidth", QStringLiteral("适合宽度"), &TFrmPreView::fitWidth);
    buttons->addStretch(1);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    buttons->addWidget(pageLabel_);
    buttons->addSpacing(12);
    addButton(buttons, "btnClose", QStringLiteral("关闭"), &TFrmPreView::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(preview_, 1);
    resize(1000, 700);

    // The first paint runs here; filters go on the children that exist after it, and children
    // created later get none.
    preview_->updatePreview();
    preview_->installEventFilter(this);
    for (QWidget* child : preview_->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Sets the first "第 x 页 / 共 y 页" text before the dialog is shown.
    updatePageLabel();
}

// The preview paints on printer_, which goes before the dialog's children do.
TFrmPreView::~TFrmPreView() {
    delete preview_;
}

QPushButton* TFrmPreView::addButton(QHBoxLayout* row, const char* name, const QString& text,
                                    void (TFrmPreView::*slot)()) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false); // Enter must not turn pages or print
    connect(button, &QPushButton::clicked, this, slot);
    row->addWidget(button);
    return button;
}

QPushButton* TFrmPreView::addZoomButton(QHBoxLayout* row, const char* name, const QString& text,
                                        void (TFrmPreView::*slot)()) {
    QPushButton* button = addButton(row, name, text, slot);
    button->setCheckable(true);
    // The group only keeps the check marks exclusive; the clicks still go to the slot.
    zoomButtons_->addButton(button);
    return button;
}

int TFrmPreView::currentPage() const {
    return preview_->currentPage();
}

int TFrmPreView::pageCount() const {
    return preview_->pageCount();
}

void TFrmPreView::showPage(int page) {
    // The page is clamped to 1..pageCount, so PgUp on page 1 stays on page 1; with no pages
    // nothing is set, but the label is still refreshed.
    if (pageCount() > 0)
        preview_->setCurrentPage(std::clamp(page, 1, pageCount()));
    updatePageLabel();
}

void TFrmPreView::firstPage() {
    showPage(1);
}

void TFrmPreView::previousPage() {
    showPage(currentPage() - 1);
}

void TFrmPreView::nextPage() {
    showPage(currentPage() + 1);
}

void TFrmPreView::lastPage() {
    showPage(pageCount());
}

void TFrmPreView::fitWindow() {
    preview_->fitInView();
    // Marked here as well because showEvent calls actualSize directly, not only through a click.
    wholePage_->setChecked(true);
}

void TFrmPreView::actualSize() {
    preview_->setZoomFactor(1.0);
    actualSize_->setChecked(true);
}

void TFrmPreView::fitWidth() {
    preview_->fitToWidth();
    pageWidth_->setChecked(true);
}

void TFrmPreView::printReport() {
    // The print dialog edits printer_ itself, the same printer the preview paints on.
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Cancelling leaves the printer and the preview as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Printing emits paintRequested again with the real printer, which is what sets printFailed_
    // for the check below.
    preview_->print();
    if (printFailed_)
        prompt_.warning(QStringLiteral("打印失败，请检查打印机！"));
    // Printing may have changed the printer's paper; the preview keeps the template's.
    preview_->updatePreview();
}

void TFrmPreView::savePdf() {
    QString path =
        files_.saveFile(QStringLiteral("保存PDF"), QStringLiteral("PDF 文件 (*.pdf)"), pdfPath_);
    if (path.isEmpty())
        return;
    // The ".pdf" test ignores case, so "A.PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The PDF is written by the report itself, not through printer_.
    const util::TextResult saved = report_.savePdf(path);
    if (saved.ok())
        prompt_.info(QStringLiteral("PDF文件已保存：") + saved.value);
    else
        prompt_.warning(saved.error);
}

void TFrmPreView::updatePageLabel() {
    pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(currentPage()).arg(pageCount()));
}

void TFrmPreView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the dialog is shown it goes back to 100 % and checks that button.
    actualSize();
}

bool TFrmPreView::turnPage(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        previousPage();
        return true;
    case Qt::Key_PageDown:
        nextPage();
        return true;
    case Qt::Key_Home:
        firstPage();
        return true;
    case Qt::Key_End:
        lastPage();
        return true;
    default:
        // Other keys return false so the normal handling still applies.
        return false;
    }
}

void TFrmPreView::keyPressEvent(QKeyEvent* event) {
    // Keys that do not turn pages, such as Esc, go to QDialog as usual.
    if (!turnPage(event->key()))
        QDialog::keyPressEvent(event);
}

// The preview's own view would scroll on the page keys; here they turn pages.
bool TFrmPreView::eventFilter(QObject* watched, QEvent* event) {
    // Only a key press with a page key is consumed; every other event goes on to the watched
    // object.
    if (event->type() == QEvent::KeyPress && turnPage(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
