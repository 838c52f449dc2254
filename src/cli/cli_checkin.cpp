/*
 * Performs a check-in from the command line with the same service as the check-in window.
 * checkinCommand finds a vacant room and gets a tenancy row from tenancy::Checkin::open. fillIn
 * applies the options one box at a time in the window's tab order; each step writes columns into
 * the shared map t and triggers the recompute that box would. confirm stores the row, the room's
 * receivable date is refreshed, and the written client_into row is printed. Parsed lets a step
 * tell an absent option (null value, no refusal) from a bad one (refusal).
 */
#include "cli_checkin.h"

#include "checkin.h"
#include "cli_support.h"
#include "guards.h"
#include "lookups.h"
#include "money.h"
#include "new_tenancy.h"
#include "payment_cycle.h"
#include "records.h"
#include "settings.h"
#include "tdm.h"

#include <QDate>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What an option gave: nothing, a value, or the message refusing it.
struct Parsed {
    // Null when the option was absent or refused.
    QVariant value;
    // Non-empty only when the option was given but cannot be used.
    QString refusal;
};

Parsed dateOption(const CliRun& run, const QString& name) {
    const QString text = run.option(name);
    // Empty text counts as absent, so `--start ""` gives no date rather than a refusal.
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return {{}, QStringLiteral("日期格式不正确,请输入yyyy-MM-dd: ") + text};
    return {d, {}};
}

Parsed amountOption(const CliRun& run, const QString& name) {
    // Here the presence of the option decides absence, not empty text; any text given goes to
    // Money::parse.
    if (!run.has(name))
        return {};
    const std::optional<Money> m = Money::parse(run.option(name));
    if (!m)
        return {{}, guards::kNotANumber};
    // Stored as its yuan value, not as a Money.
    return {m->yuan(), {}};
}

// The room by its code; refused when there is none or it is already let.
Parsed vacantRoom(Database& db, const QString& code) {
    if (code.trimmed().isEmpty())
        return {{}, QStringLiteral("房号不能为空!")};
    // Compared through the dialect's sameText on the trimmed code, and limited to flag 4 rows.
    const auto room =
        db.selectOne(QStringLiteral("select id,code,expand10 from baseinfo where flag=4 and ") +
                         db.dialect().sameText(QStringLiteral("code"), QStringLiteral("?")),
                     {code.trimmed()});
    if (!room)
        return {{}, QStringLiteral("没有这个房号: ") + code};
    // Column expand10 (index 2) set means the room is let; the refusal names the room by its
    // stored code.
    if (room->boolean(2))
        return {{}, tenancy::roomAlreadyRented(room->text(1))};
    return {room->integer(0), {}};
}

// The client by id, or by name (and identity number) when exactly one matches.
Parsed client(Database& db, const CliRun& run) {
    QString sql = QStringLiteral("select id,name,expand2,expand4 from baseinfo where flag=2");
    QVariantList values;
    // --client-id takes precedence: when it is given, --client and --id-card are ignored and no
    // name is required.
    if (run.has(QStringLiteral("--client-id"))) {
        sql += QStringLiteral(" and id=?");
        // A non-numeric id becomes 0.
        values << run.option(QStringLiteral("--client-id")).toLongLong();
    } else {
        const QString name = run.option(QStringLiteral("--client")).trimmed();
        if (name.isEmpty())
            return {{}, QStringLiteral("客户名称不能为空!")};
        sql += QStringLiteral(" and name=?");
        values << name;
        if (run.has(QStringLiteral("--id-card"))) {
            sql += QStringLiteral(" and expand2=?");
            values << run.option(QStringLiteral("--id-card")).trimmed();
        }
    }
    const std::vector<Row> found = db.select(sql + QStringLiteral(" order by id"), values);
    if (found.empty())
        return {{}, tenancy::kNoSuchClient};
    // Several clients matching the name (and the id card, if given) are refused rather than
    // guessed between.
    if (found.size() > 1)
        return {{}, QStringLiteral("有多个同名客户,请用 --client-id 或 --id-card 指定")};
    const Row& c = found.front();
    // The client's id, name, expand2 and expand4 fill the tenancy's kh_id, zkhname, sfzh and lxdh.
    return {QVariantMap{{QStringLiteral("kh_id"), c.integer(0)},
                        {QStringLiteral("zkhname"), c.text(1)},
                        {QStringLiteral("sfzh"), c.text(2)},
                        {QStringLiteral("lxdh"), c.text(3)}},
            {}};
}

Parsed paymentMethod(Database& db, const QString& code) {
    // No --method gives a null value, so the method from open stays.
    if (code.isEmpty())
        return {};
    // Only the code is matched here; checkout's --method also accepts the id.
    const QVariant id =
        db.scalar(QStringLiteral("select id from baseinfo where flag=305 and code=?"), {code});
    if (id.isNull())
        return {{}, QStringLiteral("没有这个收费方式: ") + code};
    return {id, {}};
}

// HOT,COLD,ELEC,GAS into rs, ls, df, mq.
Parsed readings(const QString& text) {
    if (text.isEmpty())
        return {};
    // "12,3.5,800,0" gives rs 12, ls 3.5, df 800 and mq 0; three or five parts are refused.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {{}, QStringLiteral("--readings 需要四个刻度: 热水,冷水,电,煤气")};
    QVariantMap values;
    const char* const columns[] = {"rs", "ls", "df", "mq"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double v = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            return {{}, guards::kNotANumber};
        values.insert(QLatin1String(columns[i]), v);
    }
    return {values, {}};
}

void merge(QVariantMap& into, const QVariant& values) {
    // A null value (option absent) converts to an empty map, so nothing is merged.
    const QVariantMap m = values.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        into.insert(it.key(), it.value());
}

// Each step below is a box of the window in its tab order: the option's value
// put in, then the rule the box runs when it is left. A step gives the refusal
// of its option, or an empty text.
struct Form {
    // The shared state of every step; t is the tenancy row that all steps write into and that
    // confirm later stores.
    const CliRun& run;
    Database& db;
    const Settings& settings;
    const tenancy::Checkin& checkin;
    QVariantMap& t;
};

QString takeClient(const Form& f) {
    const Parsed who = client(f.db, f.run);
    if (who.refusal.isEmpty())
        merge(f.t, who.value);
    return who.refusal;
}

QString takeContractDates(const Form& f) {
    const Parsed start = dateOption(f.run, QStringLiteral("--start"));
    // Both dates are parsed first, so a refusal of either returns before t changes.
    const Parsed end = dateOption(f.run, QStringLiteral("--end"));
    for (const Parsed* p : {&start, &end})
        if (!p->refusal.isEmpty())
            return p->refusal;
    if (!start.value.isNull()) {
        f.t.insert(QStringLiteral("startdate"), start.value);
        // A start alone also sets the proposed end (a year later less a day, per the help); an
        // --end given is inserted afterwards and overrides it.
        f.t.insert(QStringLiteral("enddate"), tenancy::proposedEnd(start.value.toDate()));
    }
    if (!end.value.isNull())
        f.t.insert(QStringLiteral("enddate"), end.value);
    if (!start.value.isNull() || !end.value.isNull())
        f.checkin.recompute(f.t);
    return {};
}

QString takeCycle(const Form& f) {
    if (!f.run.has(QStringLiteral("--cycle")))
        return {};
    const QString cycle = f.run.option(QStringLiteral("--cycle"));
    // Must equal one of billing::cycleTexts exactly.
    if (!billing::cycleTexts().contains(cycle))
        return QStringLiteral("收费类型不正确: %1 (可选: %2)")
            .arg(cycle, billing::cycleTexts().join(QLatin1Char('/')));
    f.t.insert(QStringLiteral("jzlx"), cycle);
    // Runs the window's rule for a changed cycle on t.
    f.checkin.cycleChanged(f.t);
    return {};
}

QString takePayday(const Form& f) {
    if (!f.run.has(QStringLiteral("--payday")))
        return {};
    const auto day = tenancy::paydayFromText(f.run.option(QStringLiteral("--payday")));
    if (!day)
        return guards::kNotANumber;
    f.t.insert(QStringLiteral("jfdate"), *day);
    // Recomputes as the payday box does when it is left.
    f.checkin.recompute(f.t);
    return {};
}

QString takePaidUntil(const Form& f) {
    const Parsed until = dateOption(f.run, QStringLiteral("--paid-until"));
    if (!until.value.isNull())
        f.t.insert(QStringLiteral("zjyxq_zx"), until.value);
    return until.refusal;
}

QString takeReadings(const Form& f) {
    const Parsed read = readings(f.run.option(QStringLiteral("--readings")));
    if (read.refusal.isEmpty())
        merge(f.t, read.value);
    return read.refusal;
}

// The fee items, the deposits and the rent charged: column and option.
std::vector<std::pair<QString, QString>> amountBoxes() {
    // Order: the fee columns (each answers to its own name with "--", e.g. column rzds to --rzds),
    // then yj1..yj4 from --deposit1..4, then yjfy from --rent.
    std::vector<std::pair<QString, QString>> boxes;
    for (const QString& fee : billing::checkinFeeColumns())
        boxes.emplace_back(fee, QStringLiteral("--") + fee);
    for (int i = 1; i <= 4; ++i)
        boxes.emplace_back(QStringLiteral("yj%1").arg(i), QStringLiteral("--deposit%1").arg(i));
    boxes.emplace_back(QStringLiteral("yjfy"), QStringLiteral("--rent"));
    return boxes;
}

bool isFeeItem(const QString& column) {
    return billing::checkinFeeColumns().end() != std::find(billing::checkinFeeColumns().begin(),
                                                           billing::checkinFeeColumns().end(),
                                                           column);
}

QString takeAmounts(const Form& f) {
    bool given = false;
    // Stops at the first bad amount, before amountsChanged has run on any of them.
    for (const auto& [column, option] : amountBoxes()) {
        const Parsed amount = amountOption(f.run, option);
        if (!amount.refusal.isEmpty())
            return amount.refusal;
        if (amount.value.isNull())
            continue;
        // The window hides these boxes when fee items go with the utilities.
        if (f.settings.login.fyxSf && isFeeItem(column))
            return QStringLiteral("费用项目随水电一起收取,入住时不收: ") + option;
        f.t.insert(column, amount.value);
        given = true;
    }
    // Runs once after all amounts and only if one was given, so when none is given the amounts
    // from open are left as they are.
    if (given)
        f.checkin.amountsChanged(f.t);
    return {};
}

QString takeReceived(const Form& f) {
    const Parsed received = amountOption(f.run, QStringLiteral("--received"));
    if (!received.value.isNull()) {
        f.t.insert(QStringLiteral("hj"), received.value);
        // receivedChanged is static and works only on t.
        tenancy::Checkin::receivedChanged(f.t);
    }
    return received.refusal;
}

QString takePayment(const Form& f) {
    const Parsed method = paymentMethod(f.db, f.run.option(QStringLiteral("--method")));
    const Parsed collected = dateOption(f.run, QStringLiteral("--date"));
    for (const Parsed* p : {&method, &collected})
        if (!p->refusal.isEmpty())
            return p->refusal;
    // Method and date are both checked before either is written; --memo is stored as given, even
    // when empty.
    if (!method.value.isNull())
        f.t.insert(QStringLiteral("sflx_type"), method.value);
    if (!collected.value.isNull())
        f.t.insert(QStringLiteral("kdrq"), collected.value);
    if (f.run.has(QStringLiteral("--memo")))
        f.t.insert(QStringLiteral("memo"), f.run.option(QStringLiteral("--memo")));
    return {};
}

// The options applied in the window's tab order, so that a check-in made
// either way stores the same amounts. An empty text: every option was taken.
QString fillIn(const Form& form) {
    // Order matters: takeAmounts and takeReceived run on values that earlier recompute calls left
    // in t. The first refusal stops the rest, and t, partly filled, is never confirmed.
    for (auto step : {takeClient, takeContractDates, takeCycle, takePayday, takePaidUntil,
                      takeReadings, takeAmounts, takeReceived, takePayment})
        if (QString refusal = step(form); !refusal.isEmpty())
            return refusal;
    return {};
}

} // namespace

QString checkinUsage() {
    return QStringLiteral(
        "  checkin --room CODE (--client-id ID | --client NAME [--id-card NO]) [选项]\n"
        "                       入住登记，输出写入的入住记录(JSON)。选项(缺省同入住窗口)：\n"
        "                       --start/--end yyyy-MM-dd "
        "合同开始/结束日期(结束缺省为开始一年后减一天)\n"
        "                       --cycle 月交租|季度交租|… 收费类型  --payday N "
        "每月结算时间(-1..31)\n"
        "                       --paid-until yyyy-MM-dd 入住收租截止日期\n"
        "                       --readings 热水,冷水,电,煤气 初始刻度\n"
        "                       --rzds --rzqt --field1..--field6 费用项目  --deposit1..--deposit4 "
        "押金\n"
        "                       --rent 入住收取租金  --received 入住实收金额  --method "
        "收费方式\n"
        "                       --date yyyy-MM-dd 财务收费日期  --memo TEXT 详细说明");
}

int checkinCommand(CliRun& run) {
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    // The room is checked first; its id is all that open needs.
    const Parsed room = vacantRoom(db, run.option(QStringLiteral("--room")));
    if (!room.refusal.isEmpty())
        return refuse(run, room.refusal);
    const tenancy::Checkin checkin(db, dm->settings(), dm->session(), dm->clock());
    QVariantMap t = checkin.open(room.value.toLongLong());
    if (const QString refusal = fillIn({run, db, dm->settings(), checkin, t}); !refusal.isEmpty())
        return refuse(run, refusal);
    // confirm runs only once every option has been taken.
    if (const Outcome o = checkin.confirm(t); !o)
        return refuse(run, o.message);
    // Uses the room code that t carries after confirm.
    lookups::refreshReceivableDate(db, dm->settings(),
                                   t.value(QStringLiteral("fw_code")).toString());
    // The row is read back by the id held in t after confirm.
    printJsonRow(run.out, *db.selectOne(QStringLiteral("select * from client_into where id=?"),
                                        {t.value(QStringLiteral("id"))}));
    return 0;
}
