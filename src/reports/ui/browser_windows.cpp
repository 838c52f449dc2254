/*
 * Defines the concrete browsing dialogs on top of TfrmBase_Qry, each with its own browsers kind
 * and filters. The meter-reading window adds year/month spin boxes plus code and room edits, then
 * calls replacePeriod. The collections window reuses that through a protected constructor and adds
 * reprint actions, and the check-in window brings its own date pair. Each public constructor calls
 * finish last, after all its filters exist, so the first refresh sees them. openBrowser picks the
 * window for a kind and runs it modally.
 */
#include "browser_windows.h"

#include "clock.h"
#include "collection_prints.h"
#include "data_grid.h"
#include "date_edit.h"
#include "grid_reload.h"
#include "modal.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "search_strip.h"
#include "tdm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <memory>

// Delegates to the protected constructor, which builds the filters but does not call finish. This
// lets a subclass such as TfrmQry_money add toolbar actions before the first query.
TfrmQry_cb::TfrmQry_cb(TDM& dm, Prompt& prompt, QWidget* parent)
    : TfrmQry_cb(dm, prompt, browsers::Kind::Readings, parent) {
    setObjectName(QStringLiteral("TfrmQry_cb"));
    finish();
}

TfrmQry_cb::TfrmQry_cb(TDM& dm, Prompt& prompt, browsers::Kind kind, QWidget* parent)
    : TfrmBase_Qry(dm, prompt, kind, parent) {
    fromMonth_ = addMonth(QStringLiteral("开始月份："), "fromYear", "fromMonth");
    // addMonth returns only the month box, so the year box is found again by its object name
    // inside the strip.
    fromYear_ = conditions()->findChild<QSpinBox*>(QStringLiteral("fromYear"));
    toMonth_ = addMonth(QStringLiteral("结束月份："), "toYear", "toMonth");
    toYear_ = conditions()->findChild<QSpinBox*>(QStringLiteral("toYear"));
    code_ = conditions()->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchCode"));
    room_ = conditions()->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    // The month ranges replace the base dates; those hidden dates are no longer read, because
    // request is overridden below.
    replacePeriod();
}

// A year box and a month box set to the current month; returns the month box.
QSpinBox* TfrmQry_cb::addMonth(const QString& label, const char* yearName, const char* monthName) {
    const QDate today = dm_.clock().today();
    auto* both = new QWidget(conditions());
    auto* row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    auto* year = new QSpinBox(both);
    year->setObjectName(QLatin1String(yearName));
    year->setRange(1900, 9999);
    year->setValue(today.year());
    year->setSuffix(QStringLiteral("年"));
    auto* month = new QSpinBox(both);
    month->setObjectName(QLatin1String(monthName));
    month->setRange(1, 12);
    month->setValue(today.month());
    month->setSuffix(QStringLiteral("月"));
    row->addWidget(year);
    row->addWidget(month);
    conditions()->addLabelled(label, both);
    return month;
}

browsers::Request TfrmQry_cb::request() const {
    // Both ends fall on the first day of their month; for example, March to May 2024 gives
    // 2024-03-01 and 2024-05-01. The code and room texts are trimmed.
    return {QDate(fromYear_->value(), fromMonth_->value(), 1),
            QDate(toYear_->value(), toMonth_->value(), 1), code_->text().trimmed(),
            room_->text().trimmed()};
}

TfrmQry_money::TfrmQry_money(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : TfrmQry_cb(dm, prompt, browsers::Kind::Collections, parent), files_(files) {
    setObjectName(QStringLiteral("TfrmQry_money"));
    const struct {
        const char* name;
        const char* caption;
    } reprints[] = {{"actReprintNotice", "补通知单"},
                    {"actReprintReceipt", "补收费单"},
                    {"actReprintSheet2", "补收费单2"}};
    // The index i ties each action to the same position in the kinds array inside reprint, so the
    // two lists must keep the same order.
    for (int i = 0; i < 3; ++i) {
        QAction* a = toolBar()->addAction(QString::fromUtf8(reprints[i].caption));
        a->setObjectName(QLatin1String(reprints[i].name));
        connect(a, &QAction::triggered, this, [this, i] { reprint(i); });
    }
    // The second receipt-sheet reprint is visible only when the login setting tsDy1 is on.
    toolBar()
        ->findChild<QAction*>(QStringLiteral("actReprintSheet2"))
        ->setVisible(dm_.settings().login.tsDy1);
    finish();
}

void TfrmQry_money::reprint(int which) {
    const qint64 bill = currentRowId(*grid(), *model());
    // When there is no current bill (an id of 0 or less), a warning is shown instead of a print
    // preview.
    if (bill <= 0) {
        prompt_.warning(kNothingToPrint);
        return;
    }
    using R = collection_prints::Reprint;
    const R kinds[] = {R::Notice, R::Receipt, R::Sheet2};
    previewPrint(dm_, prompt_, files_, this,
                 collection_prints::browserReprintRequest(dm_, bill, kinds[which]));
}

TfrmQry_rz::TfrmQry_rz(TDM& dm, Prompt& prompt, QWidget* parent)
    : TfrmBase_Qry(dm, prompt, browsers::Kind::Checkins, parent) {
    setObjectName(QStringLiteral("TfrmQry_rz"));
    const QDate today = dm_.clock().today();
    // These from_ and to_ are this class's own members and hide the base's; the base's dates are
    // hidden by replacePeriod.
    from_ = new DateEdit(dm_.clock(), conditions());
    from_->setObjectName(QStringLiteral("chargeFrom"));
    // The default period runs from the first of the current month to today.
    from_->setValue(QDate(today.year(), today.month(), 1));
    to_ = new DateEdit(dm_.clock(), conditions());
    to_->setObjectName(QStringLiteral("chargeTo"));
    to_->setValue(today);
    conditions()->addLabelled(QStringLiteral("收费开始日期："), from_);
    conditions()->addLabelled(QStringLiteral("收费结束日期："), to_);
    code_ = conditions()->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchCode"));
    room_ = conditions()->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    replacePeriod();
    finish();
}

browsers::Request TfrmQry_rz::request() const {
    return {from_->value(), to_->value(), code_->text().trimmed(), room_->text().trimmed()};
}

TfrmQry_tf::TfrmQry_tf(TDM& dm, Prompt& prompt, QWidget* parent)
    : TfrmBase_Qry(dm, prompt, browsers::Kind::Checkouts, parent) {
    setObjectName(QStringLiteral("TfrmQry_tf"));
    finish();
}

TfrmQry_fwsb::TfrmQry_fwsb(TDM& dm, Prompt& prompt, QWidget* parent)
    : TfrmBase_Qry(dm, prompt, browsers::Kind::Equipment, parent) {
    setObjectName(QStringLiteral("TfrmQry_fwsb"));
    // The equipment window has no filters, so the whole condition box is hidden; the base request
    // still reads its hidden dates.
    conditions()->hide();
    finish();
}

TfrmQry_czrz::TfrmQry_czrz(TDM& dm, Prompt& prompt, QWidget* parent)
    : TfrmBase_Qry(dm, prompt, browsers::Kind::OperationLog, parent) {
    setObjectName(QStringLiteral("TfrmQry_czrz"));
    room_ = conditions()->addEdit(QStringLiteral("操作房号："), QStringLiteral("searchRoom"));
    client_ = conditions()->addEdit(QStringLiteral("租户名称："), QStringLiteral("searchClient"));
    finish();
}

browsers::Request TfrmQry_czrz::request() const {
    // Keeps the base period and adds the trimmed room and tenant texts.
    browsers::Request r = TfrmBase_Qry::request();
    r.room = room_->text().trimmed();
    r.client = client_->text().trimmed();
    return r;
}

void openBrowser(TDM& dm, Prompt& prompt, FileDialogs& files, browsers::Kind kind,
                 QWidget* parent) {
    using K = browsers::Kind;
    std::unique_ptr<TfrmBase_Qry> window;
    switch (kind) {
    case K::Readings:
        window = std::make_unique<TfrmQry_cb>(dm, prompt, parent);
        break;
    case K::Collections:
        window = std::make_unique<TfrmQry_money>(dm, prompt, files, parent);
        break;
    case K::Checkins:
        window = std::make_unique<TfrmQry_rz>(dm, prompt, parent);
        break;
    case K::Checkouts:
        window = std::make_unique<TfrmQry_tf>(dm, prompt, parent);
        break;
    case K::Equipment:
        window = std::make_unique<TfrmQry_fwsb>(dm, prompt, parent);
        break;
    case K::OperationLog:
        window = std::make_unique<TfrmQry_czrz>(dm, prompt, parent);
        break;
    }
    // The unique_ptr deletes the window when openBrowser returns.
    execCentred(*window, parent);
}
