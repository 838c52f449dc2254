#include "bill_row.h"

#include <gtest/gtest.h>

using billing::BillRow;

// It must read and write as the map it replaced: set, read, overwrite,
// remove, names the table lacks, null values that are set.
TEST(BillRow, ReadsAndWritesLikeAMap) {
    BillRow bill{{"fwzj", 1200.0}, {"lxr", "张三"}, {"not_a_column", 7}};
    bill.insert(QStringLiteral("fwzj"), 1300.0);
    bill.insert(QStringLiteral("enddate"), QVariant());
    EXPECT_EQ(bill.value("fwzj").toDouble(), 1300.0);
    EXPECT_EQ(bill.value("lxr").toString(), QStringLiteral("张三"));
    EXPECT_EQ(bill.value("not_a_column").toInt(), 7);
    EXPECT_TRUE(bill.contains("enddate"));
    EXPECT_FALSE(bill.value("enddate").isValid());
    EXPECT_FALSE(bill.contains("zj"));
    EXPECT_EQ(bill.value("zj", 5).toInt(), 5);
    EXPECT_EQ(bill.size(), 4);

    bill.remove(QStringLiteral("lxr"));
    bill.remove(QStringLiteral("not_a_column"));
    EXPECT_FALSE(bill.contains("lxr"));
    EXPECT_FALSE(bill.contains("not_a_column"));
    EXPECT_EQ(bill.size(), 2);

    const QVariantMap map{{"fwzj", 1300.0}, {"enddate", QVariant()}};
    EXPECT_EQ(bill.toMap(), map);
    EXPECT_EQ(BillRow(map), bill);
    bill.clear();
    EXPECT_TRUE(bill.isEmpty());
}

// What an insert writes: the columns in the table's order with their values
// in the same order, one shared list for bills with the same columns.
TEST(BillRow, ColumnsAndValuesLineUp) {
    const BillRow a{{"zj", 10.0}, {"id", 1}, {"lxr", "李四"}};
    const BillRow b{{"lxr", "王五"}, {"zj", 20.0}, {"id", 2}};
    EXPECT_EQ(a.columns(), (QStringList{"id", "lxr", "zj"}));
    EXPECT_EQ(a.columns().constData(), b.columns().constData());
    QVariantList values;
    a.appendValuesTo(values);
    b.appendValuesTo(values);
    EXPECT_EQ(values, (QVariantList{1, "李四", 10.0, 2, "王五", 20.0}));
}

// Names are found through the address of their text; a text changed in
// place at the same address must still find its own column.
TEST(BillRow, ANameReusedInPlaceFindsItsOwnColumn) {
    QString name = QString::fromLatin1("ysje");
    BillRow bill;
    bill.insert(name, 1.0);
    const QChar* before = name.constData();
    name[0] = QLatin1Char('s');
    ASSERT_EQ(name.constData(), before);
    bill.insert(name, 2.0);
    name[0] = QLatin1Char('x');
    bill.insert(name, 3.0);
    EXPECT_EQ(bill.value("ysje").toDouble(), 1.0);
    EXPECT_EQ(bill.value("ssje").toDouble(), 2.0);
    EXPECT_EQ(bill.value("xsje").toDouble(), 3.0);
    EXPECT_EQ(bill.size(), 3);
}
