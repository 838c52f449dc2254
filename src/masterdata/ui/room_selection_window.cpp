/*
 * Shows a room list in a modal dialog so another window can pick one room. Searches, the "全部数据"
 * button and the building links each build a RoomFilter, which roomSelectionQuery turns into SQL
 * and bound values for reloadGrid. Each filter passes on the rentedOnly_ flag given at
 * construction. Choosing a row, by button or activation, turns it into a RoomContext stored in
 * chosen_ and accepts. The static choose shows the form and returns that value, so a dialog closed
 * any other way returns none.
 */
#include "room_selection_window.h"

#include "building_codes.h"
#include "building_strip.h"
#include "clock.h"
#include "data_grid.h"
#include "grid_reload.h"
#include "list_completer.h"
#include "lookups.h"
#include "prompt.h"
#include "query_model.h"
#include "search_strip.h"
#include "tdm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TfrmSel_fw::TfrmSel_fw(TDM& dm, Prompt& prompt, bool rentedOnly, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), rentedOnly_(rentedOnly) {
    setObjectName(QStringLiteral("TfrmSel_fw"));
    setWindowTitle(QStringLiteral("房屋选择窗体"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSearch());
    strip_ = new BuildingStrip(this);
    strip_->setObjectName(QStringLiteral("buildingStrip"));
    strip_->setBuildings(buildingCodes(*dm.db()));
    connect(strip_, &BuildingStrip::buildingChosen, this, [this](const QString& building) {
        // The filter's fields follow the order used in searchFilter: mode, building, room code,
        // internal code, client name and the rented-only flag. Only the building is filled here.
        runQuery({RoomFilter::Mode::Building, building, {}, {}, {}, rentedOnly_});
    });
    layout->addWidget(strip_);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    layout->addWidget(buildButtons());
    setupGrid();
    // The first list uses the search mode with every search box still empty.
    runQuery(searchFilter());
}

QWidget* TfrmSel_fw::buildSearch() {
    auto* box = new SearchStrip(this);
    room_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    internalCode_ =
        box->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchInternalCode"));
    client_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    // Room codes are suggested by any part of the text and client names by their initials. Both
    // lists are read once, when the form is built.
    ListCompleter::containing(room_, lookups::roomCodes(*dm_.db()));
    ListCompleter::byInitials(client_, lookups::validClientNames(*dm_.db()));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, [this] { runQuery(searchFilter()); });
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, [this] {
                runQuery({RoomFilter::Mode::All, {}, {}, {}, {}, rentedOnly_});
            });
    box->finish();
    return box;
}

QWidget* TfrmSel_fw::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* choose = new QPushButton(QStringLiteral("选择"), this);
    choose->setObjectName(QStringLiteral("btnChoose"));
    choose->setAutoDefault(false);
    // The current source row is passed; chooseRow ignores -1, which means there is no current row.
    connect(choose, &QPushButton::clicked, this, [this] { chooseRow(grid_->currentSourceRow()); });
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("btnBack"));
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(choose);
    row->addWidget(back);
    return bar;
}

void TfrmSel_fw::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{"expand30", "管理处", C::Text, 80},
                       {"expand7", "楼栋号", C::Text, 70},
                       {"code", "房号", C::Text, 90},
                       {"dxze", "内部编码", C::Text, 70},
                       {"zkhname", "客户名称", C::Text, 80},
                       {"startdate", "合同开始日期", C::Date, 95},
                       {"jzlx", "收费类型", C::Text, 75},
                       {"zjyxq", "租金有效期", C::Date, 90, GridStyle::LightYellow},
                       {"fwlx", "房屋类型", C::Text, 70},
                       {"expand23", "", C::Text, 50},
                       {"yskye", "结余", C::Money, 75},
                       {"expand10", "已入住", C::Check, 55}});
    // The footer shows a count on the first column.
    grid_->setFooterCount(QStringLiteral("expand30"));
    grid_->setMinimumSize(960, 380);
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    // Activating a row, as by a double click, chooses it just as the button does.
    connect(grid_, &DataGrid::rowActivated, this, &TfrmSel_fw::chooseRow);
}

RoomFilter TfrmSel_fw::searchFilter() const {
    // The edits are trimmed, so a box holding only spaces gives an empty term.
    return {RoomFilter::Mode::Search,  {},
            room_->text().trimmed(),   internalCode_->text().trimmed(),
            client_->text().trimmed(), rentedOnly_};
}

void TfrmSel_fw::runQuery(const RoomFilter& filter) {
    const RoomQuery q = roomSelectionQuery(*dm_.db(), filter);
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmSel_fw::chooseRow(int sourceRow) {
    // The empty-model check also covers a current row left over after a reload that found nothing.
    if (sourceRow < 0 || model_->rowCount() == 0)
        return;
    // chosen_ is set only here, right before accept, so a rejected dialog leaves it empty.
    chosen_ = RoomContext::fromRow(model_->row(sourceRow));
    accept();
}

std::optional<RoomContext> TfrmSel_fw::choose(TDM& dm, Prompt& prompt, QWidget* parent,
                                              bool rentedOnly) {
    TfrmSel_fw form(dm, prompt, rentedOnly, parent);
    // The size is fixed before centring so that frameGeometry gives the final size. The form is
    // centred on the available area of its screen, and when no screen is known it stays where Qt
    // places it.
    form.adjustSize();
    if (const QScreen* screen = form.screen()) {
        QRect r = form.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        form.move(r.topLeft());
    }
    form.exec();
    return form.chosen();
}
