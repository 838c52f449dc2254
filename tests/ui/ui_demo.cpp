// A small list-and-edit window built from the shared widgets, for looking at
// them under a real display: ui_demo [out.png [width]] saves a picture and exits.
#include "building_strip.h"
#include "clock.h"
#include "data_grid.h"
#include "date_edit.h"
#include "enter_navigator.h"
#include "message_box_prompt.h"
#include "number_edit.h"
#include "record_form.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a room model owned by parent with five columns, the fifth (index 4) holding dates as
// yyyy-MM-dd text; rows with an empty customer and date get the plain style below.
QStandardItemModel* rooms(QObject* parent) {
    auto* m = new QStandardItemModel(0, 5, parent);
    m->setHorizontalHeaderLabels({"expand7", "code", "zkhname", "yskye", "zjyxq"});
    const QVariantList rows[] = {
        {"A栋", "A栋#101", "张三", 0.0, "2024-03-31"},
        {"A栋", "A栋#102", "李四", 350.5, "2024-01-31"},
        {"A栋", "A栋#103", "", 0.0, ""},
        {"B栋", "B栋#201", "王五", 0.0, "2024-06-30"},
        {"B栋", "B栋#202", "赵六", 120.0, "2024-02-29"},
        {"C栋", "C栋#301", "", 0.0, ""},
    };
    // Each value becomes one display-role item, one per column.
    for (const QVariantList& r : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : r) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            items << item;
        }
        m->appendRow(items);
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    // The fixed clock makes the row colours come out the same on each run.
    FixedClock clock(QDate(2024, 2, 20));
    MessageBoxPrompt prompt;

    QDialog window;
    window.setWindowTitle(QStringLiteral("房屋信息"));
    // Message boxes from the prompt are parented to the window.
    prompt.setParentWidget(&window);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("快速定位:  房号：")));
    auto* roomBox = new QLineEdit;
    search->addWidget(roomBox);
    search->addWidget(new QLabel(QStringLiteral("客户名称：")));
    search->addWidget(new QLineEdit);
    auto* find = new QPushButton(QStringLiteral("查询显示"));
    auto* all = new QPushButton(QStringLiteral("全部数据"));
    search->addWidget(find);
    search->addWidget(all);

    auto* strip = new BuildingStrip;
    strip->setBuildings({"A栋", "B栋", "C栋", "东区1号楼", "东区2号楼", "西区商铺"});

    auto* model = rooms(&window);
    auto* grid = new DataGrid;
    grid->setModel(model);
    // Grid columns are matched by field name, so 有效期 shows before 结余 even though the model holds
    // them the other way round.
    grid->setColumns({{"expand7", "楼栋号", ColumnFormat::Text, 70},
                      {"code", "房号", ColumnFormat::Text, 90},
                      {"zkhname", "客户", ColumnFormat::Text, 70},
                      {"zjyxq", "有效期", ColumnFormat::Date, 95},
                      {"yskye", "结余", ColumnFormat::Money, 80}});
    // Footers show a row count under 楼栋号 and a sum under 结余.
    grid->setFooterCount("expand7");
    grid->setFooterSum("yskye");
    // The style reads model column 4 directly, whatever the grid order: an empty or unparsable
    // date gives White, a date before the clock's day gives Rose, any other date MoneyGreen.
    grid->setRowStyle([model, &clock](int row) {
        const QDate paid = QDate::fromString(model->item(row, 4)->text(), "yyyy-MM-dd");
        if (!paid.isValid())
            return GridStyle::White;
        return paid < clock.today() ? GridStyle::Rose : GridStyle::MoneyGreen;
    });
    // An empty building name lets every row through; otherwise only rows whose model column 0
    // equals the chosen building stay.
    QObject::connect(strip, &BuildingStrip::buildingChosen, grid, [grid, model](const QString& b) {
        grid->setRowFilter(
            [model, b](int row) { return b.isEmpty() || model->item(row, 0)->text() == b; });
    });

    auto* input = new QGroupBox(QStringLiteral("房屋信息输入框"));
    auto* form = new QFormLayout(input);
    form->addRow(QStringLiteral("房号："), new QLineEdit(QStringLiteral("A栋#101")));
    auto* rent = new MoneyEdit(prompt);
    // 150000 fen is 1500.00.
    rent->setMoney(Money::fromFen(150000));
    form->addRow(QStringLiteral("每月租金："), rent);
    form->addRow(QStringLiteral("有效期："), new DateEdit(clock));

    auto* body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addWidget(input);

    auto* buttons = new QHBoxLayout;
    QList<QPushButton*> browseButtons, inputButtons;
    for (const char* text : {"新增房间", "编辑", "删除"})
        browseButtons << new QPushButton(QString::fromUtf8(text));
    for (const char* text : {"保存", "取消"})
        inputButtons << new QPushButton(QString::fromUtf8(text));
    for (QPushButton* b : browseButtons + inputButtons)
        buttons->addWidget(b);
    buttons->addStretch();

    // Search widgets, grid and row buttons form the browse side, while the input box with 保存 and
    // 取消 forms the input side, so only one side is enabled at a time.
    RecordForm record;
    for (QWidget* w : std::initializer_list<QWidget*>{grid, roomBox, find, all})
        record.addBrowse(w);
    for (QPushButton* b : browseButtons)
        record.addBrowse(b);
    record.addInput(input);
    for (QPushButton* b : inputButtons)
        record.addInput(b);
    record.setCancelButton(inputButtons[1]);
    // 编辑 enters edit mode; 保存 only leaves it, the same as 取消.
    QObject::connect(browseButtons[1], &QPushButton::clicked, &record, &RecordForm::enterEdit);
    QObject::connect(inputButtons[0], &QPushButton::clicked, &record, &RecordForm::leaveEdit);
    QObject::connect(inputButtons[1], &QPushButton::clicked, &record, &RecordForm::leaveEdit);

    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(search);
    layout->addWidget(strip);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    EnterNavigator::install(&window);
    // The width comes from the second argument, else 760; the height is always 420.
    window.resize(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 760, 420);
    grid->selectSourceRow(0);

    // Without an output path the window runs modally for someone to look at.
    if (argc < 2)
        return window.exec();
    window.show();
    // The grab waits 300 ms after show so the window has time to be laid out and painted, then
    // saves to the given path and quits the event loop.
    QTimer::singleShot(300, &window, [&] {
        window.grab().save(QString::fromLocal8Bit(argv[1]));
        app.quit();
    });
    return app.exec();
}
