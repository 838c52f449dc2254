/*
 * Checks out the tenant of a room from the command line. checkoutCommand finds the room by code
 * and opens the checkout to get its basis. readRequest turns the options into a CheckoutRequest
 * built on that basis, and tenancy::confirmCheckout writes the tf record, which is printed as
 * JSON. Readings left out keep the previous ones. Charges and deposits not given stay unset,
 * leaving them to the service (per the usage text: charges computed from readings, deposits from
 * check-in).
 */
#include "cli_checkout.h"

#include "checkout.h"
#include "cli_support.h"
#include "guards.h"
#include "tdm.h"

#include <optional>

const char* const kCheckoutUsage =
    "  checkout --room CODE [--readings HOT,COLD,ELEC,GAS] [--rent-due X] [--penalty X]\n"
    "           [--fees F1,..,F8] [--charges HOT,COLD,ELEC,GAS] [--deposits D1,D2,D3,D4]\n"
    "           [--date yyyy-MM-dd] [--method 收费方式] [--memo TEXT] [--balance X]\n"
    "                       "
    "退房：现刻度(默认前刻度)、应收房租、违约金、费用项目、水电费(默认按刻度计算)、\n"
    "                       押金(默认入住时的押金)，写入退房记录并以 JSON 输出；\n"
    "                       给出 --balance 时，房号的结余已不是该值则不退房";

namespace {

// The values of a comma-separated option, N of them (fees: up to N, the
// rest 0); none when the option is absent. A list of another length is
// refused with `wrongCount` set.
template <std::size_t N>
std::optional<std::array<QString, N>> listOption(const CliRun& run, const char* name, bool upToN,
                                                 QString& wrongCount) {
    // Absence returns nullopt without touching wrongCount, so the caller tells absent from wrong
    // length by wrongCount alone.
    if (!run.has(QLatin1String(name)))
        return std::nullopt;
    const QStringList parts = run.option(QLatin1String(name)).split(QLatin1Char(','));
    const auto n = static_cast<qsizetype>(N);
    // With upToN, fewer parts are allowed and the remaining entries stay empty strings; `--fees
    // 10,20` fills two of eight.
    if (parts.size() > n || (!upToN && parts.size() != n)) {
        // Overwritten by each bad list, so when several are wrong only the last one parsed is
        // reported.
        wrongCount = QStringLiteral("%1 需要%2%3个以逗号分隔的数值")
                         .arg(QLatin1String(name), upToN ? QStringLiteral("最多") : QString())
                         .arg(N);
        return std::nullopt;
    }
    std::array<QString, N> out{};
    for (qsizetype i = 0; i < parts.size(); ++i)
        out[static_cast<std::size_t>(i)] = parts[i].trimmed();
    return out;
}

bool toAmount(const QString& text, Money& out) {
    const auto m = Money::parse(text);
    if (!m)
        return false;
    out = *m;
    return true;
}

bool toReading(const QString& text, double& out) {
    if (!guards::isNumber(text))
        return false;
    // Blank text that guards::isNumber lets through reads as 0.
    out = text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble();
    return true;
}

template <std::size_t N>
bool toAmounts(const std::array<QString, N>& texts, std::array<Money, N>& out) {
    // Stops at the first entry that will not parse; the earlier entries are already converted.
    for (std::size_t i = 0; i < N; ++i)
        if (!toAmount(texts[i], out[i]))
            return false;
    return true;
}

// --method takes a payment method's id or its name.
std::optional<QVariant> paymentMethod(Database& db, const QString& text) {
    // A null QVariant means no method was given; nullopt, below, means one was given but nothing
    // matched.
    if (text.isEmpty())
        return QVariant();
    // Matches either the code or the id as text; order by id with a single row picks the lowest id
    // when several rows match.
    const auto row = db.selectOne(QStringLiteral("select id from baseinfo where flag=305 and "
                                                 "(code=? or cast(id as text)=?) order by id ") +
                                      db.dialect().limit1(),
                                  {text, text});
    if (!row)
        return std::nullopt;
    return QVariant(row->integer(0));
}

// The request from the options; false after printing why not.
bool readRequest(CliRun& run, Database& db, const tenancy::CheckoutBasis& basis,
                 tenancy::CheckoutRequest& r) {
    QString wrongCount;
    const auto readings = listOption<4>(run, "--readings", false, wrongCount);
    const auto fees = listOption<8>(run, "--fees", true, wrongCount);
    const auto charges = listOption<4>(run, "--charges", false, wrongCount);
    const auto deposits = listOption<4>(run, "--deposits", false, wrongCount);
    if (!wrongCount.isEmpty()) {
        refuse(run, wrongCount);
        return false;
    }
    bool bad = false;
    r.room = basis.room;
    // finals start as the previous readings, so --readings replaces them all while its absence
    // keeps them.
    r.finals = basis.previous;
    if (readings)
        for (std::size_t i = 0; i < 4; ++i)
            bad = bad || !toReading((*readings)[i], r.finals[i]);
    // Parsed even when the option is absent, so whether an empty --rent-due or --penalty passes
    // depends on Money::parse accepting empty text.
    bad = bad || !toAmount(run.option(QStringLiteral("--rent-due")), r.rentDue);
    bad = bad || !toAmount(run.option(QStringLiteral("--penalty")), r.penalty);
    if (const QString balance = run.option(QStringLiteral("--balance")); !balance.isEmpty()) {
        // Engaged only when --balance is given; per the usage text, the checkout is then refused
        // if the room's balance no longer equals it.
        r.shownBalance = Money();
        bad = bad || !toAmount(balance, *r.shownBalance);
    }
    if (fees)
        bad = bad || !toAmounts(*fees, r.fees);
    if (charges) {
        // Charges and deposits become engaged only when their lists are given.
        r.charges = tenancy::Charges{};
        bad = bad || !toAmounts(*charges, *r.charges);
    }
    if (deposits) {
        r.deposits = tenancy::Deposits{};
        bad = bad || !toAmounts(*deposits, *r.deposits);
    }
    if (bad) {
        refuse(run, guards::kNotANumber);
        return false;
    }
    // With no --date, r.date keeps its default.
    if (const QString date = run.option(QStringLiteral("--date")); !date.isEmpty()) {
        r.date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!r.date.isValid()) {
            refuse(run, QStringLiteral("日期格式不正确,请输入 yyyy-MM-dd：") + date);
            return false;
        }
    }
    const QString methodText = run.option(QStringLiteral("--method"));
    const auto method = paymentMethod(db, methodText);
    // A text was given but matched no payment method.
    if (!method) {
        refuse(run, QStringLiteral("没有该收费方式：") + methodText);
        return false;
    }
    r.method = *method;
    r.memo = run.option(QStringLiteral("--memo"));
    return true;
}

} // namespace

int checkoutCommand(CliRun& run) {
    const QString code = run.option(QStringLiteral("--room"));
    if (code.isEmpty())
        return refuse(run, QStringLiteral("请选择房号!"), 1);
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    const auto room = tenancy::checkoutRoomByCode(db, code);
    if (!room)
        return refuse(run, QStringLiteral("没有该房号：") + code);
    const tenancy::OpenedCheckout opened = tenancy::openCheckout(db, *room);
    if (!opened.outcome)
        return refuse(run, opened.outcome.message);
    tenancy::CheckoutRequest request;
    if (!readRequest(run, db, opened.basis, request))
        return 2;
    const tenancy::CheckedOut done =
        tenancy::confirmCheckout(db, dm->session(), dm->clock(), dm->settings(), request);
    if (!done.outcome)
        return refuse(run, done.outcome.message);
    printJsonRow(run.out, *db.selectOne(QStringLiteral("select * from tf where id=?"), {done.id}));
    return 0;
}
