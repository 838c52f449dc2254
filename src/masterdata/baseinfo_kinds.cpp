/*
 * Builds the fixed table of the nine kinds of baseinfo record the generic editor serves, plus the
 * fixed lists of operator rights and of building property and rental kinds. Each kind starts from
 * kind(), which fills the shared fields, and its own helper then sets the key column, labels,
 * required and editable columns. kinds() builds the table on its first call and returns the same
 * function-local static vector afterwards, so the pointers kindOf() hands out stay valid for the
 * rest of the run. isMoneyDocument() and isAuditable() group the codes without consulting the
 * table.
 */
#include "baseinfo_kinds.h"

#include "session.h"

namespace baseinfo {

namespace {

// Fills only code, flag, title and page; every other field keeps Kind's defaults, so logCode and
// deleteLogCode stay "code" and an empty keyColumn means no uniqueness check.
Kind kind(int code, int flag, const QString& title, const QString& page) {
    Kind k;
    k.code = code;
    k.flag = flag;
    k.title = title;
    k.page = page;
    return k;
}

// The shape the four type lists share: keyed, required and editable on the single column "code",
// with one label for both the uniqueness and the delete messages; only the required label may
// differ, as ChargeType's "收费类型名称" does.
Kind typeList(int code, int flag, const QString& title, const QString& page, const QString& label,
              const QString& requiredLabel) {
    Kind k = kind(code, flag, title, page);
    k.keyColumn = "code";
    k.label = k.deleteLabel = label;
    k.required = {"code"};
    k.requiredLabels = {requiredLabel};
    k.editable = {"code"};
    return k;
}

// No keyColumn is set, so reservations get no uniqueness check; the log names a row by "code" and,
// as its second column, "name".
Kind reservation() {
    Kind k = kind(Reservation, 29, "订房登记", "订房");
    k.label = k.deleteLabel = "订房";
    k.logName = "name";
    k.required = {"name", "code"};
    k.requiredLabels = {"订房人", "房号"};
    k.editable = {"name",    "code",     "bm_id",   "expand30",
                  "expand1", "expand12", "expand9", "expand20"};
    return k;
}

Kind otherIncome() {
    Kind k = kind(OtherIncome, 8, "其它收入", "收入");
    k.label = k.deleteLabel = "其它收入";
    k.logName = "expand3";
    k.required = {"main_tree"};
    k.requiredLabels = {"收入类型"};
    k.editable = {"main_tree", "code",     "bm_id",   "expand30",
                  "expand3",   "expand12", "expand9", "expand20"};
    return k;
}

// A save writes "code" followed by whatever columns rightColumns() returns, so every right check
// box is stored with the operator.
Kind operators() {
    Kind k = kind(Operator, 9, "操作员", "操作员");
    k.keyColumn = "code";
    k.label = k.deleteLabel = "操作员";
    k.required = {"code"};
    k.requiredLabels = {"操作员"};
    k.editable = QStringList{"code"} + rightColumns();
    return k;
}

Kind buildings() {
    Kind k = kind(Building, 16, "房屋楼栋设置", "地址");
    // One column serves as the uniqueness key and as the name in both the save and the delete log
    // entries.
    k.keyColumn = k.logCode = k.deleteLogCode = "expand4";
    k.label = "楼栋号";
    k.deleteLabel = "房屋地址";
    // The same four columns are required and editable, matched by position to requiredLabels, so
    // the first empty one is reported under its label, e.g. an empty "tp1" as "房屋类型".
    k.required = k.editable = {"expand4", "tp1", "expand18", "code"};
    k.requiredLabels = {"楼栋号", "房屋类型", "出租类型", "房屋地址"};
    return k;
}

Kind otherExpense() {
    Kind k = kind(OtherExpense, 23, "支出", "支出");
    k.label = k.deleteLabel = "支出信息";
    // Expenses have no code: a save logs it empty, a delete logs the title.
    k.deleteLogCode = "name";
    k.required = {"name", "main_tree"};
    k.requiredLabels = {"支出", "支出类型"};
    k.editable = {"name", "main_tree", "expand12", "expand9", "zdb", "expand20"};
    return k;
}

// The order here is the order kindOf() searches; since the codes differ, its first match is the
// only match.
std::vector<Kind> makeKinds() {
    return {reservation(),
            otherIncome(),
            operators(),
            typeList(RoomType, 13, "房屋类型", "户型", "房屋类型", "房屋类型"),
            buildings(),
            typeList(ExpenseType, 22, "支出类型", "护类", "支出类型", "支出类型"),
            otherExpense(),
            typeList(IncomeType, 114, "其他收入类型", "收入类型", "其他收入类型", "其他收入类型"),
            typeList(ChargeType, 305, "收费类型", "收费类型", "收费类型", "收费类型名称")};
}

} // namespace

const std::vector<Kind>& kinds() {
    // Built once on the first call, which C++ makes thread-safe for a function-local static.
    static const std::vector<Kind> all = makeKinds();
    return all;
}

// A linear search over the nine kinds; any code not listed gives null.
const Kind* kindOf(int code) {
    for (const Kind& k : kinds())
        if (k.code == code)
            return &k;
    return nullptr;
}

bool isMoneyDocument(int code) {
    return code == Reservation || code == OtherIncome || code == OtherExpense;
}

bool isAuditable(int code) {
    return code == OtherIncome || code == OtherExpense;
}

// The order is the order of the check boxes on the operator page, so it must not be sorted.
const std::vector<Right>& operatorRights() {
    static const std::vector<Right> all = {
        {"基础设置", "isby2"},        {"财务流水帐", "isby7"},      {"收费纠正", "isby21"},
        {"每月抄表", "isby26"},       {"中途补交费用", "isby28"},   {"应收已收表", "isby5"},
        {"租户交钱", "isby29"},       {"订房登记", "isby30"},       {"房屋强行变更", "isby33"},
        {"信息综合查询", "isby31"},   {"客户资料", "isby23"},       {"短信平台", "isby34"},
        {"房屋信息", "isby24"},       {"其他支出", "is_field2"},    {"其他收入", "is_field1"},
        {"数据操作权力", "expand17"}, {"数据审核权力", "expand25"}, {"数据导出权力", "is_sc"},
        {"房屋楼栋", "isby25"},       {"修改删除权力", "isby8"},
    };
    return all;
}

const QStringList& propertyKinds() {
    static const QStringList all = {"住宅", "商住楼", "商铺", "民房", "写字楼", "厂房", "宿舍"};
    return all;
}

const QStringList& rentalKinds() {
    static const QStringList all = {"房屋出租", "商铺出租"};
    return all;
}

} // namespace baseinfo
