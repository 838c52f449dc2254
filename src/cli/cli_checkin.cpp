#include "cli_checkin.h"

#include "checkin.h"
#include "cli_support.h"
#include "guards.h"
#include "lookups.h"
#include "money.h"
#include "new_tenancy.h"
#include "payment_cycle.h"
#include "tdm.h"

#include <QDate>

namespace {

// What an option gave: nothing, a value, or the message refusing it.
struct Parsed {
    QVariant value;
    QString refusal;
};

Parsed dateOption(const CliRun& run, const QString& name) {
    const QString text = run.option(name);
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return {{}, QStringLiteral("日期格式不正确,请输入yyyy-MM-dd: ") + text};
    return {d, {}};
}

Parsed amountOption(const CliRun& run, const QString& name) {
    if (!run.has(name))
        return {};
    const std::optional<Money> m = Money::parse(run.option(name));
    if (!m)
        return {{}, guards::kNotANumber};
    return {m->yuan(), {}};
}

// The room by its code; refused when there is none or it is already let.
Parsed vacantRoom(Database& db, const QString& code) {
    if (code.trimmed().isEmpty())
        return {{}, QStringLiteral("房号不能为空!")};
    const auto room =
        db.selectOne(QStringLiteral("select id,code,expand10 from baseinfo where flag=4 and ") +
                         db.dialect().sameText(QStringLiteral("code"), QStringLiteral("?")),
                     {code.trimmed()});
    if (!room)
        return {{}, QStringLiteral("没有这个房号: ") + code};
    if (room->boolean(2))
        return {{}, tenancy::roomAlreadyRented(room->text(1))};
    return {room->integer(0), {}};
}

// The client by id, or by name (and identity number) when exactly one matches.
Parsed client(Database& db, const CliRun& run) {
    QString sql = QStringLiteral("select id,name,expand2,expand4 from baseinfo where flag=2");
    QVariantList values;
    if (run.has(QStringLiteral("--client-id"))) {
        sql += QStringLiteral(" and id=?");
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
    if (found.size() > 1)
        return {{}, QStringLiteral("有多个同名客户,请用 --client-id 或 --id-card 指定")};
    const Row& c = found.front();
    return {QVariantMap{{QStringLiteral("kh_id"), c.integer(0)},
                        {QStringLiteral("zkhname"), c.text(1)},
                        {QStringLiteral("sfzh"), c.text(2)},
                        {QStringLiteral("lxdh"), c.text(3)}},
            {}};
}

Parsed paymentMethod(Database& db, const QString& code) {
    if (code.isEmpty())
        return {};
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
    const QVariantMap m = values.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        into.insert(it.key(), it.value());
}

// The options applied in the window's order, each followed by the rule its
// box runs when it is left. An empty text: every option was taken.
QString fillIn(const CliRun& run, Database& db, const tenancy::Checkin& checkin, QVariantMap& t) {
    const Parsed who = client(db, run);
    if (!who.refusal.isEmpty())
        return who.refusal;
    merge(t, who.value);

    const Parsed start = dateOption(run, QStringLiteral("--start"));
    const Parsed end = dateOption(run, QStringLiteral("--end"));
    for (const Parsed* p : {&start, &end})
        if (!p->refusal.isEmpty())
            return p->refusal;
    if (!start.value.isNull()) {
        t.insert(QStringLiteral("startdate"), start.value);
        t.insert(QStringLiteral("enddate"), tenancy::proposedEnd(start.value.toDate()));
    }
    if (!end.value.isNull())
        t.insert(QStringLiteral("enddate"), end.value);
    if (run.has(QStringLiteral("--payday"))) {
        const auto day = tenancy::paydayFromText(run.option(QStringLiteral("--payday")));
        if (!day)
            return guards::kNotANumber;
        t.insert(QStringLiteral("jfdate"), *day);
    }
    checkin.recompute(t);

    if (run.has(QStringLiteral("--cycle"))) {
        const QString cycle = run.option(QStringLiteral("--cycle"));
        if (!billing::cycleTexts().contains(cycle))
            return QStringLiteral("收费类型不正确: %1 (可选: %2)")
                .arg(cycle, billing::cycleTexts().join(QLatin1Char('/')));
        t.insert(QStringLiteral("jzlx"), cycle);
        checkin.cycleChanged(t);
    }
    const Parsed read = readings(run.option(QStringLiteral("--readings")));
    if (!read.refusal.isEmpty())
        return read.refusal;
    merge(t, read.value);

    bool amountGiven = false;
    for (int i = 1; i <= 5; ++i) {
        const QString option =
            i <= 4 ? QStringLiteral("--deposit%1").arg(i) : QStringLiteral("--rent");
        const Parsed amount = amountOption(run, option);
        if (!amount.refusal.isEmpty())
            return amount.refusal;
        if (!amount.value.isNull()) {
            t.insert(i <= 4 ? QStringLiteral("yj%1").arg(i) : QStringLiteral("yjfy"), amount.value);
            amountGiven = true;
        }
    }
    if (amountGiven)
        checkin.amountsChanged(t);
    const Parsed received = amountOption(run, QStringLiteral("--received"));
    if (!received.refusal.isEmpty())
        return received.refusal;
    if (!received.value.isNull()) {
        t.insert(QStringLiteral("hj"), received.value);
        tenancy::Checkin::receivedChanged(t);
    }

    const Parsed method = paymentMethod(db, run.option(QStringLiteral("--method")));
    const Parsed collected = dateOption(run, QStringLiteral("--date"));
    for (const Parsed* p : {&method, &collected})
        if (!p->refusal.isEmpty())
            return p->refusal;
    if (!method.value.isNull())
        t.insert(QStringLiteral("sflx_type"), method.value);
    if (!collected.value.isNull())
        t.insert(QStringLiteral("kdrq"), collected.value);
    if (run.has(QStringLiteral("--memo")))
        t.insert(QStringLiteral("memo"), run.option(QStringLiteral("--memo")));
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
        "                       --deposit1..--deposit4 押金  --rent 入住收取租金  --received "
        "入住实收金额\n"
        "                       --readings 热水,冷水,电,煤气 初始刻度  --method 收费方式\n"
        "                       --date yyyy-MM-dd 财务收费日期  --memo TEXT 详细说明");
}

int checkinCommand(CliRun& run) {
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    const Parsed room = vacantRoom(db, run.option(QStringLiteral("--room")));
    if (!room.refusal.isEmpty())
        return refuse(run, room.refusal);
    const tenancy::Checkin checkin(db, dm->settings(), dm->session(), dm->clock());
    QVariantMap t = checkin.open(room.value.toLongLong());
    if (const QString refusal = fillIn(run, db, checkin, t); !refusal.isEmpty())
        return refuse(run, refusal);
    if (const Outcome o = checkin.confirm(t); !o)
        return refuse(run, o.message);
    lookups::refreshReceivableDate(db, dm->settings(),
                                   t.value(QStringLiteral("fw_code")).toString());
    printJsonRow(run.out, *db.selectOne(QStringLiteral("select * from client_into where id=?"),
                                        {t.value(QStringLiteral("id"))}));
    return 0;
}
