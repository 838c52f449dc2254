/*
 * Checks the printed check-out statement. Each test confirms a check-out of the sample room with a
 * given rent due and 15 in the third fee, prepares its print, saves it as a PDF and searches the
 * extracted text. Tests skip when no text can be extracted. A positive refund prints plainly,
 * while a negative one keeps its sign, its capitals begin with 负 and a 补交 note is added. A missing
 * record, or one without a room code, yields kNothingToPrint.
 */
#include "checkout.h"
#include "checkout_prints.h"
#include "checkout_sample.h"
#include "gui_test.h"
#include "poppler.h"

namespace {

struct CheckoutPrintTest : GuiTest {
    // A check-out of the sample room with these amounts; its tf id.
    qint64 checkOut(double rentDue) {
        // The sample's room takes an id a new database gives its starter lists.
        db().exec("delete from baseinfo where flag in (13,305)");
        addRentedRoom(db());
        tenancy::CheckoutRequest r;
        r.room = {10, "A#101", "东区"};
        r.finals = {110, 200, 300, 400};
        r.rentDue = Money::fromYuan(rentDue);
        r.fees[2] = Money::fromYuan(15);
        const tenancy::CheckedOut done =
            tenancy::confirmCheckout(db(), dm->session(), clock, dm->settings(), r);
        EXPECT_TRUE(done.outcome.ok) << done.outcome.message.toStdString();
        return done.id;
    }
    // Returns no text when the report can't be prepared or the PDF's text can't be read; the tests
    // take the second case to mean pdftotext is missing.
    std::optional<QString> statementText(qint64 id) {
        const PreparedReport p = prepareCheckoutPrint(*dm, id);
        EXPECT_TRUE(p.report) << p.error.toStdString();
        if (!p.report)
            return std::nullopt;
        const QString pdf = data.file("statement.pdf");
        EXPECT_TRUE(p.report->savePdf(pdf).ok());
        return pdfText(pdf);
    }
};

} // namespace

TEST_F(CheckoutPrintTest, TheStatementShowsTheSettlement) {
    // Names the third fee so that its label appears on the statement.
    dm->settings().fields.fee[2] = "卫生费";
    const auto text = statementText(checkOut(1500));
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // 2000 - 1500 - 15 - 20 (hot water)
    for (const char* shown : {"退房结算单", "Tfd0000001", "王五", "A#101", "465.00",
                              "肆佰陆拾伍元整", "卫生费：", "热水", "1500.00", "20.00"})
        EXPECT_TRUE(text->contains(shown)) << shown;
    EXPECT_FALSE(text->contains("补交"));
}

TEST_F(CheckoutPrintTest, ANegativeRefundIsPrintedAsItIsWithANote) {
    const auto text = statementText(checkOut(2500));
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // 2000 - 2500 - 15 - 20 gives -535.
    EXPECT_TRUE(text->contains("-535.00"));
    EXPECT_TRUE(text->contains("负伍佰叁拾伍元整"));
    EXPECT_TRUE(text->contains("补交"));
}

TEST_F(CheckoutPrintTest, NothingToPrintWithoutARecordOrARoom) {
    db().exec("insert into tf(id,fw_code) values(7,'')");
    // Id 0 names no record, 7 has an empty room code and 99 doesn't exist.
    for (qint64 id : {0, 7, 99})
        EXPECT_EQ(prepareCheckoutPrint(*dm, id).error, kNothingToPrint) << id;
}
