/*
 * Describes, for each base-info kind, what the generic editor page shows. That covers the input
 * fields with their editor kinds, the grid columns with format and width, the footer label and
 * amount sum, a note, the quick search and extra buttons. page() picks the description by kind
 * code and then titles the input box from the kind's title. Fields and columns are separate lists,
 * so a column such as dj_h or expand2 can appear in the grid without any input field.
 */
#include "baseinfo_pages.h"

#include "baseinfo_kinds.h"

using namespace baseinfo;

namespace baseinfo_pages {

namespace {

using F = FieldKind;
using C = ColumnFormat;

// The window's pageAction picks a handler by these objectNames. Any name it does not match prints.
const Button kPrintDeposit{"btnPrintDeposit", "打印定金单"};
const Button kOffset{"btnOffset", "订金对冲"};
const Button kPrintIncome{"btnPrintIncome", "打印其他收入"};
const Button kPrintExpense{"btnPrintExpense", "打印其他支出"};
const Button kAudit{"btnAudit", "数据审核"};
const Button kCancelAudit{"btnCancelAudit", "取消审核"};

Page reservations() {
    Page p;
    // Of the Room fields, only the one on column "code" gets the "选" pick button in the window.
    p.fields = {{"订房人：", "name"},
                {"预订房号：", "code", F::Room},
                {"联系电话：", "expand1"},
                {"金额：", "expand12", F::Money},
                {"登记日期：", "expand9", F::Date},
                {"详细说明：", "expand20", F::Memo}};
    p.columns = {{"name", "订房人", C::Text, 90},       {"code", "预订房号", C::Text, 100},
                 {"expand1", "联系电话", C::Text, 110}, {"expand12", "金额", C::Money, 90},
                 {"expand9", "登记日期", C::Date, 90},  {"expand20", "详细说明", C::Text, 180}};
    p.countLabel = "订房数：";
    p.amountSum = true;
    // The note is shown under the input box.
    p.note =
        "说明：如缴纳订金后来入住了，则要输入负的订金金额进行对冲，此费用项会纳入财务收费报表。";
    p.search = Search::Reservation;
    p.buttons = {kPrintDeposit, kOffset};
    p.focusOnAdd = "name";
    return p;
}

Page income() {
    Page p;
    // The Type field keeps the type record's id in main_tree and lists type records of flag 114.
    // The grid shows the type under expand2. The client name is a Room field, so it is read-only
    // and has no pick button.
    p.fields = {{"收入类型：", "main_tree", F::Type, 114}, {"房号：", "code", F::Room},
                {"客户名称：", "expand3", F::Room},        {"金额：", "expand12", F::Money},
                {"收费日期：", "expand9", F::Date},        {"详细说明：", "expand20", F::Memo},
                {"审核人：", "js_man", F::Display}};
    p.columns = {{"code", "房号", C::Text, 90},
                 {"expand3", "客户名称", C::Text, 80},
                 {"dj_h", "单号", C::Text, 95},
                 {"expand2", "收入类型", C::Text, 80},
                 {"expand12", "金额", C::Money, 80},
                 {"expand9", "收费日期", C::Date, 85},
                 {"expand20", "详细说明", C::Text, 140},
                 {"js_man", "审核人", C::Text, 65},
                 {"js_date", "审核时间", C::DateTime, 140}};
    p.amountSum = true;
    p.search = Search::Income;
    p.buttons = {kPrintIncome, kAudit, kCancelAudit};
    p.focusOnAdd = "expand12";
    return p;
}

Page expenses() {
    Page p;
    // Expense types are type records of flag 22.
    p.fields = {{"支出标题：", "name"},
                {"支出类型：", "main_tree", F::Type, 22},
                {"金额：", "expand12", F::Money},
                {"支出日期：", "expand9", F::Date},
                {"付款方：", "zdb"},
                {"详细说明：", "expand20", F::Memo},
                {"审核人：", "js_man", F::Display}};
    p.columns = {{"name", "支出标题", C::Text, 110},
                 {"expand2", "支出类型", C::Text, 80},
                 {"dj_h", "单号", C::Text, 95},
                 {"expand12", "金额", C::Money, 80},
                 {"zdb", "付款方", C::Text, 80},
                 {"expand9", "支出日期", C::Date, 85},
                 {"expand20", "详细说明", C::Text, 140},
                 {"js_man", "审核人", C::Text, 65},
                 {"js_date", "审核时间", C::DateTime, 140}};
    p.amountSum = true;
    p.search = Search::Expense;
    p.buttons = {kPrintExpense, kAudit, kCancelAudit};
    p.focusOnAdd = "name";
    return p;
}

Page operators() {
    Page p;
    p.fields = {{"操作员：", "code"}, {"密码：", "expand1", F::Password}};
    p.columns = {{"code", "操作员", C::Text, 80}, {"expand1", "密码", C::Text, 60}};
    // Each right adds one check box field and one check column, in the order operatorRights()
    // gives. The window lays the check boxes out two per row.
    for (const Right& r : operatorRights()) {
        p.fields.append({r.caption, r.column, F::Right});
        p.columns.append({r.column, r.caption, C::Check, 90});
    }
    p.focusOnAdd = "code";
    return p;
}

Page buildings() {
    Page p;
    // The two Choice fields offer the fixed lists from propertyKinds() and rentalKinds().
    p.fields = {{"楼栋号：", "expand4"},
                {"房屋类型：", "tp1", F::Choice, 0, propertyKinds()},
                {"出租类型：", "expand18", F::Choice, 0, rentalKinds()},
                {"房屋地址：", "code"}};
    p.columns = {{"expand4", "楼栋号", C::Text, 90},
                 {"tp1", "房屋类型", C::Text, 80},
                 {"expand18", "出租类型", C::Text, 80},
                 {"code", "房屋地址", C::Text, 220}};
    p.focusOnAdd = "expand4";
    return p;
}

Page typeList() {
    Page p;
    p.fields = {{"类型名称：", "code"}};
    p.columns = {{"code", "类型名称", C::Text, 220}};
    p.focusOnAdd = "code";
    return p;
}

} // namespace

// Every code not listed, including unknown ones, gets the single-name type list.
Page page(int code) {
    Page p;
    switch (code) {
    case Reservation:
        p = reservations();
        break;
    case OtherIncome:
        p = income();
        break;
    case OtherExpense:
        p = expenses();
        break;
    case Operator:
        p = operators();
        break;
    case Building:
        p = buildings();
        break;
    default:
        p = typeList();
        break;
    }
    // A code without a Kind keeps an empty input box title.
    if (const Kind* kind = kindOf(code))
        p.inputTitle = kind->title + "输入框";
    return p;
}

} // namespace baseinfo_pages
