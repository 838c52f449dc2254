/*
 * Runs the column-visibility dialog over a GridLayoutStore. A two-column item model lists each
 * stored field row's caption next to a check box, and each tick is written to the store at once
 * through itemChanged. Work with the store waits until the first show. refetch rebuilds the
 * store's rows from the grid's columns while a progress bar fills, then reloads the list.
 */
#include "fields_dialog.h"

#include "prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kNoLayoutDb = QStringLiteral("字段数据库连接异常！");
const QString kFetched = QStringLiteral("获取成功！");
} // namespace

// Uses Full rows; the protected overload lets a subclass pick another row kind.
TfrmFields::TfrmFields(GridLayoutStore& store, LayoutKey key, std::vector<LayoutColumn> gridColumns,
                       Prompt& prompt, QWidget* parent)
    : TfrmFields(store, std::move(key), std::move(gridColumns), prompt,
                 GridLayoutStore::RowKind::Full, parent) {}

TfrmFields::TfrmFields(GridLayoutStore& store, LayoutKey key, std::vector<LayoutColumn> gridColumns,
                       Prompt& prompt, GridLayoutStore::RowKind kind, QWidget* parent)
    : QDialog(parent), store_(store), key_(std::move(key)), columns_(std::move(gridColumns)),
      prompt_(prompt), kind_(kind), rows_(new QStandardItemModel(0, 2, this)),
      grid_(new QTableView(this)), progress_(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("字段显示自定义"));
    rows_->setHorizontalHeaderLabels({QStringLiteral("字段名称"), QStringLiteral("显示")});
    grid_->setObjectName(QStringLiteral("fieldsGrid"));
    grid_->setModel(rows_);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(rows_, &QStandardItemModel::itemChanged, this, &TfrmFields::saveTick);

    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setValue(0);
    auto* refetchButton = new QPushButton(QStringLiteral("重新获取字段"), this);
    refetchButton->setObjectName(QStringLiteral("refetchButton"));
    refetchButton->setAutoDefault(false);
    auto* okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    connect(refetchButton, &QPushButton::clicked, this, &TfrmFields::refetch);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refetchButton);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(420, 480);
}

void TfrmFields::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs again each time the dialog is re-shown, and the flag makes start run only
    // once.
    if (!started_) {
        started_ = true;
        // Once the dialog is up, so that closing it at once is an ordinary close.
        QTimer::singleShot(0, this, &TfrmFields::start);
    }
}

// If the store is unavailable, it warns and rejects. Otherwise it has the store ensure field rows
// for this key and these columns, then lists them.
void TfrmFields::start() {
    if (!store_.available()) {
        prompt_.warning(kNoLayoutDb);
        reject();
        return;
    }
    store_.ensureFieldRows(key_, columns_, kind_);
    load();
}

void TfrmFields::load() {
    // saveTick ignores changes while loading_ is set, and the rollback clears the flag on return.
    QScopedValueRollback guard(loading_, true);
    // The list is emptied first, so a reload after refetch replaces the rows instead of adding to
    // them.
    rows_->removeRows(0, rows_->rowCount());
    for (const GridLayoutStore::FieldRow& r : store_.fieldRows(key_)) {
        auto* caption = new QStandardItem(r.caption);
        caption->setEditable(false);
        auto* shown = new QStandardItem;
        // The tick cell cannot be edited as text but stays checkable, so only its check state can
        // change.
        shown->setEditable(false);
        shown->setCheckable(true);
        shown->setCheckState(r.shown ? Qt::Checked : Qt::Unchecked);
        rows_->appendRow({caption, shown});
    }
}

void TfrmFields::saveTick(QStandardItem* item) {
    // Only the tick column saves; column 0 of the same row supplies the caption the store knows
    // the column by.
    if (loading_ || item->column() != 1)
        return;
    const QString caption = rows_->item(item->row(), 0)->text();
    store_.setShown(key_, caption, item->checkState() == Qt::Checked);
}

void TfrmFields::refetch() {
    if (!store_.available()) {
        prompt_.warning(kNoLayoutDb);
        return;
    }
    // The range is the number of grid columns, so the callback's count of finished columns fills
    // the bar. Processing events without user input repaints the bar during the store's work
    // without accepting clicks.
    progress_->setRange(0, static_cast<int>(columns_.size()));
    progress_->setValue(0);
    store_.refetchFieldRows(key_, columns_, kind_, [this](int done) {
        progress_->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    load();
    prompt_.info(kFetched);
}
