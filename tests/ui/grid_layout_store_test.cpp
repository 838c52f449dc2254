/*
 * Exercises GridLayoutStore, which keeps one set of column rows per form, view and operator in the
 * cxgrid_fields table, and the layout_text helpers that read its caption&width&shown&position,
 * text. Rows have to be made first by ensureFieldRows; saveLayout and setShown then change only
 * those rows, refetchFieldRows replaces them, and readLayoutText, fieldRows and hiddenCaptions
 * read them back. A store over a null database returns false from the writes shown here and empty
 * values from the reads. The last test puts each write through the fault-injection check for
 * all-or-nothing behaviour.
 */
#include "fault_injection.h"
#include "layout_fixture.h"

namespace {

// The two keys share form and view and differ only in operator, so any leak between operators
// would show up as rows under kLi.
const LayoutKey kZhang{QStringLiteral("frmFw"), QStringLiteral("cxGrid1DBTableView1"),
                       QStringLiteral("张三")};
const LayoutKey kLi{kZhang.form, kZhang.view, QStringLiteral("李四")};

// Entries are name, width, shown, position; readLayoutText renders these as
// 楼栋号&80&1&0,房号&100&1&1,结余&70&1&2, with shown written as 1 or 0 and every entry closed by a comma.
std::vector<LayoutColumn> roomColumns() {
    return {{"楼栋号", 80, true, 0}, {"房号", 100, true, 1}, {"结余", 70, true, 2}};
}

using GridLayoutStoreTest = LayoutFixture;

} // namespace

TEST_F(GridLayoutStoreTest, FirstCustomisationCreatesRowsPerOperatorOnlyOnce) {
    EXPECT_EQ(store.readLayoutText(kZhang), QString()); // a new operator has no layout
    ASSERT_TRUE(store.ensureFieldRows(kZhang, roomColumns(), GridLayoutStore::RowKind::Full));
    // The second call for a key that already has rows still returns true but adds no row for 别的,
    // so the count stays at 3 and the text keeps the first columns.
    EXPECT_TRUE(
        store.ensureFieldRows(kZhang, {{"别的", 1, true, 0}}, GridLayoutStore::RowKind::Full));
    EXPECT_EQ(rowCount(kZhang), 3);
    EXPECT_EQ(rowCount(kLi), 0);
    EXPECT_EQ(store.readLayoutText(kZhang),
              QStringLiteral("楼栋号&80&1&0,房号&100&1&1,结余&70&1&2,"));
}

TEST_F(GridLayoutStoreTest, SavingUpdatesOnlyColumnsThatHaveARow) {
    store.ensureFieldRows(kZhang, {{"楼栋号", 80, true, 0}, {"房号", 100, true, 1}},
                          GridLayoutStore::RowKind::Full);
    store.setShown(kZhang, QStringLiteral("楼栋号"), false);
    // Only 楼栋号 and 房号 have rows, so the 结余 entry is dropped and the count stays 2; the saved shown
    // flag and position replace the earlier setShown, and the text comes back in position order.
    ASSERT_TRUE(store.saveLayout(
        kZhang, {{"房号", 150, true, 0}, {"楼栋号", 90, false, 1}, {"结余", 120, true, 2}}));
    EXPECT_EQ(rowCount(kZhang), 2);
    EXPECT_EQ(store.readLayoutText(kZhang), QStringLiteral("房号&150&1&0,楼栋号&90&0&1,"));
}

TEST_F(GridLayoutStoreTest, RefetchReplacesTheRowsAndReportsProgress) {
    store.ensureFieldRows(kZhang, roomColumns(), GridLayoutStore::RowKind::Full);
    store.setShown(kZhang, QStringLiteral("结余"), false);
    store.ensureFieldRows(kLi, roomColumns(), GridLayoutStore::RowKind::Full);
    std::vector<int> progress;
    // Refetching drops kZhang's three rows, along with the hidden state of 结余, and writes one
    // shown row per new column; the callback receives the number written so far, 1 then 2.
    ASSERT_TRUE(store.refetchFieldRows(kZhang, {{"房号", 60, true, 0}, {"客户", 90, true, 1}},
                                       GridLayoutStore::RowKind::Full,
                                       [&](int done) { progress.push_back(done); }));
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
    EXPECT_EQ(store.readLayoutText(kZhang), QStringLiteral("房号&60&1&0,客户&90&1&1,"));
    EXPECT_EQ(rowCount(kLi), 3); // another operator's rows stay
}

TEST_F(GridLayoutStoreTest, QuotesInCaptionsAndNamesAreData) {
    const LayoutKey odd{QStringLiteral("frm'Fw"), QStringLiteral("v' or '1'='1"),
                        QStringLiteral("O'Brien")};
    // The quotes in form, view, operator and caption have to round-trip as plain text: the odd key
    // reads back its own row with the hidden flag, and kZhang's rows stay untouched with nothing
    // hidden.
    store.ensureFieldRows(odd, {{"it's", 50, true, 0}}, GridLayoutStore::RowKind::Full);
    store.ensureFieldRows(kZhang, roomColumns(), GridLayoutStore::RowKind::Full);
    store.setShown(odd, QStringLiteral("it's"), false);
    EXPECT_EQ(store.readLayoutText(odd), QStringLiteral("it's&50&0&0,"));
    EXPECT_EQ(store.hiddenCaptions(kZhang), QString());
}

TEST_F(GridLayoutStoreTest, JournalRowsCarryTheCaptionAndAreShownByDefault) {
    const LayoutKey journal{QStringLiteral("frmCwls"), QStringLiteral("cxGrid1DBBandedTableView1"),
                            QStringLiteral("张三")};
    store.ensureFieldRows(journal, {{"金额"}, {"金额合计"}, {"房号"}},
                          GridLayoutStore::RowKind::CaptionOnly);
    // CaptionOnly rows store the caption but leave the cd column null, which this query checks,
    // and every row starts shown.
    EXPECT_TRUE(db->exists(QStringLiteral("select 1 from cxgrid_fields where cd is null")));
    EXPECT_EQ(store.hiddenCaptions(journal), QString());
    store.setShown(journal, QStringLiteral("金额合计"), false);
    store.setShown(journal, QStringLiteral("房号"), false);
    // Hidden captions come back as one comma-terminated string.
    EXPECT_EQ(store.hiddenCaptions(journal), QStringLiteral("金额合计,房号,"));
}

TEST_F(GridLayoutStoreTest, WithoutALayoutDatabaseNothingHappens) {
    // noStore is built over a null database, so it reports itself unavailable, each write returns
    // false and each read is empty.
    EXPECT_FALSE(noStore.available());
    EXPECT_FALSE(noStore.ensureFieldRows(kZhang, roomColumns(), GridLayoutStore::RowKind::Full));
    EXPECT_FALSE(noStore.saveLayout(kZhang, roomColumns()));
    EXPECT_FALSE(noStore.setShown(kZhang, QStringLiteral("房号"), false));
    EXPECT_FALSE(noStore.refetchFieldRows(kZhang, roomColumns(), GridLayoutStore::RowKind::Full));
    EXPECT_EQ(noStore.readLayoutText(kZhang), QString());
    EXPECT_TRUE(noStore.fieldRows(kZhang).empty());
    EXPECT_EQ(noStore.hiddenCaptions(kZhang), QString());
}

TEST(LayoutTextTest, ParsesEntriesAndLeavesUnreadableNumbersOut) {
    const auto entries =
        layout_text::parse(QStringLiteral("房号&120&1&0,结余&&0&x,坏,客户&90&1&2,"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].caption, QStringLiteral("房号"));
    EXPECT_EQ(entries[0].width, 120);
    EXPECT_TRUE(entries[0].shown);
    EXPECT_EQ(entries[1].width, std::nullopt);
    EXPECT_FALSE(entries[1].shown);
    EXPECT_EQ(entries[1].position, std::nullopt);
    EXPECT_EQ(entries[2].position, 2);
}

TEST(LayoutTextTest, JournalHidesCaptionsContainedInHiddenOnes) {
    struct Case {
        const char* caption;
        const char* hidden;
        bool hiddenExpected;
    };
    // A caption counts as hidden when it occurs anywhere in the hidden text, so 金额 is hidden by
    // 金额合计 but not the reverse, and 客户名称 is not hidden by 客户.
    const Case cases[] = {
        {"金额", "金额合计,", true},  // part of a longer hidden caption
        {"金额合计", "金额,", false}, // a longer caption is not part of a shorter one
        {"房号", "客户,房号,", true}, {"客户名称", "客户,房号,", false},
        {"押金", "", false},          {"", "金额,", false}, // an empty caption occurs nowhere
    };
    // The streamed caption and hidden text identify which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(
            layout_text::hiddenInJournal(QString::fromUtf8(c.caption), QString::fromUtf8(c.hidden)),
            c.hiddenExpected)
            << c.caption << " in " << c.hidden;
}

// Each write runs through expectAtomic from fault_injection.h, and the value it returns must reach
// at least 4, 4 and 3 for the three writes.
TEST_F(GridLayoutStoreTest, LayoutWritesAreAllOrNothing) {
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               return store.ensureFieldRows(kZhang, roomColumns(),
                                                            GridLayoutStore::RowKind::Full);
                           }),
              4);
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               return store.saveLayout(kZhang, {{"房号", 150, true, 0},
                                                                {"楼栋号", 90, false, 1},
                                                                {"结余", 120, true, 2}});
                           }),
              4);
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               return store.refetchFieldRows(kZhang, {{"房号", 60, true, 0}},
                                                             GridLayoutStore::RowKind::Full);
                           }),
              3);
}
