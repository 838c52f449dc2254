/*
 * Dialog for choosing bills to print by ticking them. It uses the same database marks as the batch
 * collection window, set through batch_collection. kind_ picks the configuration, which gives the
 * window its object name and what batch_prints::prepare builds. The constructor clears every mark
 * and lists all bills. The select buttons mark or unmark everything, then reload the full list.
 * Printing hands the prepared request to previewPrint.
 */
#include "batch_print_window.h"

#include "building_codes.h"
#include "building_strip.h"
#include "data_grid.h"
#include "grid_reload.h"
#include "modal.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "tdm.h"
#include "tick_column.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCheckField = QStringLiteral("isqdtf");

} // namespace

TfrmPl_dysfd::TfrmPl_dysfd(TDM& dm, Prompt& prompt, FileDialogs& files, batch_prints::Kind kind,
                           QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), kind_(kind) {
    // Each kind's window carries its own object name from batch_prints::config.
    setObjectName(batch_prints::config(kind).windowName);
    setWindowTitle(batch_prints::kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* strip = new BuildingStrip(this);
    strip->setObjectName(QStringLiteral("buildingStrip"));
    strip->setBuildings(buildingCodes(*dm_.db()));
    connect(strip, &BuildingStrip::buildingChosen, this, [this](const QString& building) {
        runQuery(batch_collection::buildingQuery(building));
    });
    layout->addWidget(strip);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    layout->addWidget(buildButtons());
    setupGrid();

    // Clearing every tick on opening means that only bills ticked in this window get printed.
    prompt_.show(batch_collection::clearAll(*dm_.db()));
    runQuery(batch_collection::allQuery());
}

void TfrmPl_dysfd::open(TDM& dm, Prompt& prompt, FileDialogs& files, batch_prints::Kind kind,
                        QWidget* parent) {
    TfrmPl_dysfd window(dm, prompt, files, kind, parent);
    execCentred(window, parent);
}

QWidget* TfrmPl_dysfd::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Adds a button in order, left to right. autoDefault is off so that Enter presses none of
    // them. The stretch added later pushes the print button to the right.
    const auto add = [&](const char* name, const char* caption, auto run) {
        auto* b = new QPushButton(QString::fromUtf8(caption), bar);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        row->addWidget(b);
    };
    add("btnSelectAll", "选择全部", [this] { markAll(true); });
    add("btnSelectNone", "选择取消", [this] { markAll(false); });
    row->addStretch(1);
    add("btnPrint", "确定打印", [this] { print(); });
    return bar;
}

void TfrmPl_dysfd::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{"thismonth", "抄表月份", C::Text, 70},
                       {"glc", "楼栋号", C::Text, 70},
                       {"fw_code", "房号", C::Text, 90},
                       {"fwcode", "内部编码", C::Text, 70},
                       {"lxr", "客户名称", C::Text, 80},
                       {"ysje", "应收金额", C::Money, 85},
                       {"jzlx", "收费类型", C::Text, 75},
                       {"jfdate1", "结算时间", C::Date, 85},
                       {kCheckField, "选择打印", C::Check, 65, GridStyle::MoneyGreen}});
    grid_->setFooterCount(QStringLiteral("thismonth"));
    grid_->setMinimumSize(720, 380);
    // Each tick is saved at once. A refusal is warned about and reported back to the tick column.
    connectTickColumn(*grid_, *model_, kCheckField, [this](qint64 id, bool ticked) {
        const Outcome o = batch_collection::setMarked(*dm_.db(), id, ticked);
        if (!o)
            prompt_.warning(o.message);
        return o.ok;
    });
}

void TfrmPl_dysfd::runQuery(const batch_collection::Query& query) {
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, query.sql, query.values);
}

void TfrmPl_dysfd::markAll(bool marked) {
    // A default Filter is passed. The reload below uses allQuery, so a building chosen on the
    // strip is no longer applied to the list.
    if (Outcome o = batch_collection::markFiltered(*dm_.db(), {}, marked); !o) {
        prompt_.warning(o.message);
        return;
    }
    runQuery(batch_collection::allQuery());
}

void TfrmPl_dysfd::print() {
    // prepare builds the request from the ticked bills. On failure only a warning is shown, and
    // nothing is previewed.
    const batch_prints::Prepared prepared = batch_prints::prepare(dm_, kind_);
    if (!prepared.outcome) {
        prompt_.warning(prepared.outcome.message);
        return;
    }
    previewPrint(dm_, prompt_, files_, this, prepared.request);
}
