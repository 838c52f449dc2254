// Prints a digest of every bill the engine makes for a varied set of rented
// rooms under several settings, so that a change meant only to make the engine
// faster can be shown to leave every value (and its type) as it was.
//   bill_digest [dump file]   (the dump lists every bill, one value a line)
#include "bill_engine.h"
#include "rented_rooms.h"
#include "schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using billing::BillRow;
using billing::Tclass_ctr_CB;

namespace {

// With 600 rooms, each per-bill variation in runAll still reaches several bills: n%43==0 picks n =
// 0, 43, ..., 559, which is 14 bills.
constexpr int kRooms = 600;
// The month every bill is made for. main adds the rooms with "202404", the month before it.
const QString kMonth = QStringLiteral("202405");

// Shared water, excluded meters, rent steps, month-end paydays, rooms whose
// rent falls due this month, a tenancy without a client.
void vary(Database& db) {
    // Each statement picks rows by the remainder of their id, so the same subset of rooms,
    // tenancies or bills gets each variation on every run. Rows whose ids meet several moduli get
    // several variations at once: room id 77 gets both the id%7 and the id%11 updates.
    const QStringList statements = {
        "update baseinfo set expand11=1, expand12=7.5 where flag=4 and id%7=0",
        "update client_into set isrs=1 where id%5=0",
        "update client_into set isdf=1, ismq=1 where id%13=0",
        "update baseinfo set is_dz1=1, dzrq1='2024-03-05', dzzj1=1800, is_dz2=1,"
        " dzrq2='2024-06-05', dzzj2=1900.5 where flag=4 and id%11=0",
        "update baseinfo set zjyxq='2024-05-04' where flag=4 and id%3=0",
        "update baseinfo set bl1=2, bl2=1.5, bl3=3, bl4=0.5, z11=2, zd3=40, z31=1, dbsh=0.1"
        " where flag=4 and id%4=0",
        "update client_into set jfdate='0' where id%17=0",
        "update client_into set jfdate='31' where id%19=0",
        "update client_into set kh_id=0 where id%23=0",
        "update client_into set istrue=0 where id%29=0",
        "update cb set isover=0 where id%31=0",
    };
    // The statements run in list order, so where two of them set the same column of one row, the
    // later one stands. Tenancy id 323 matches both id%17 and id%19, so it ends with jfdate '31'.
    for (const QString& s : statements)
        db.exec(s);
}

// Doubles, and Money through its yuan() value, are printed with 17 significant digits, which is
// enough to tell any two distinct doubles apart. A change in a value's last bit therefore changes
// the digest. Every other type uses toString.
QString shown(const QVariant& v) {
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    if (v.metaType() == QMetaType::fromType<Money>())
        return QString::number(v.value<Money>().yuan(), 'g', 17);
    return v.toString();
}

// Writes one header line from the outcome, then one line per bill column: the name, the stored
// type's name, a "(null)" mark when the value is null, and the shown value. The type name means a
// value that keeps its number but changes its type still changes the digest.
void dumpBill(QStringList& out, const BillRow& bill, const billing::ComputeOutcome& outcome) {
    out << QStringLiteral("bill ok=%1 due=%2 %3")
               .arg(outcome.ok)
               .arg(outcome.rentDue)
               .arg(outcome.message);
    const QVariantMap all = bill.toMap();
    // QVariantMap iterates in key order, so the column lines come out sorted by name whatever
    // order the engine inserted them in.
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        out << QStringLiteral("  %1 %2%3 %4")
                   .arg(it.key(), QString::fromLatin1(it.value().metaType().name()),
                        it.value().isNull() ? QStringLiteral("(null)") : QString(),
                        shown(it.value()));
}

// One pass over every room with a fresh engine. main calls it for each settings variant, once
// without and once with reading ahead, and all passes append to the same output.
void runAll(Database& db, const std::vector<RentedRoom>& rooms, const Settings& settings,
            bool readAhead, QStringList& out) {
    Tclass_ctr_CB engine(db, settings);
    // Only with readAhead is the engine handed every room id before any bill is made.
    if (readAhead) {
        std::vector<qint64> ids;
        for (const RentedRoom& r : rooms)
            ids.push_back(r.roomId);
        engine.readAhead(ids);
    }
    int n = 0;
    for (const RentedRoom& r : rooms) {
        // n is both the bill id and the selector for the per-bill variations below. It restarts at
        // 0 in every pass, so the same rooms get the same variations each time.
        BillRow bill{{"id", n}, {"fw_id", r.roomId}, {"thismonth", kMonth}};
        const bool filled =
            engine.PrefillReading(bill, kMonth, r.roomId, r.clientName, r.cycle, r.payday);
        out << QStringLiteral("prefill %1").arg(filled);
        // Every 37th bill (n = 0, 37, ..., 592, 17 bills) gets "ls" 6 - 7 = 1 below the room's
        // recorded reading. The other bills get 6 above it.
        const double below = n % 37 == 0 ? -7 : 0;
        bill.insert(QStringLiteral("ls"), r.readings[0] + 6 + below);
        bill.insert(QStringLiteral("rs"), r.readings[1] + 3.25);
        // The "df" step grows with n: with n below 600 it runs from 140 to 739, and the n % 900
        // wrap is never reached.
        bill.insert(QStringLiteral("df"), r.readings[2] + 140 + n % 900);
        bill.insert(QStringLiteral("mq"), r.readings[3] + 9);
        // Every 41st bill (n = 0, ..., 574, 15 bills) gets "isdb" and "ydl". Bill 0 also gets the
        // 37th-bill and 43rd-bill variations.
        if (n % 41 == 0) {
            bill.insert(QStringLiteral("isdb"), true);
            bill.insert(QStringLiteral("ydl"), 77.5);
        }
        if (n % 43 == 0)
            bill.insert(QStringLiteral("znj"), 12.34);
        const billing::ComputeOutcome outcome = engine.ComputeBill(bill, r.roomId, kMonth);
        // ApplyEscalatedRent runs only for bills whose compute succeeded and only under settings
        // with login.isDz, which only the third variant sets. It runs after zjyxq is overwritten
        // with a fixed date.
        if (outcome.ok && settings.login.isDz) {
            bill.insert(QStringLiteral("zjyxq"), QDate(2024, 8, 4));
            engine.ApplyEscalatedRent(bill, r.roomId, kMonth);
        }
        // BillRent is recorded for every room, whether or not its compute succeeded.
        out << QStringLiteral("rent %1").arg(engine.BillRent(r.roomId, kMonth, r.cycle).yuan());
        dumpBill(out, bill, outcome);
        ++n;
    }
}

// Variant 0 is default-constructed, variant 1 changes only cs fields, and variant 2 changes only
// login fields and one meter name. With the two read-ahead modes, main makes 6 passes of 600
// rooms.
std::vector<Settings> settingsVariants() {
    std::vector<Settings> all(3);
    all[1].cs.md3 = true;
    all[1].cs.md1 = 100;
    all[1].cs.md2 = 10;
    all[1].cs.ismoney = true;
    all[1].cs.dd3 = true;
    all[1].cs.iscb = true;
    all[2].login.fyxSf = true;
    all[2].login.qxcb = true;
    all[2].login.isDz = true;
    all[2].login.isSdbl = true;
    all[2].fields.meter[1] = QStringLiteral("冷水表");
    return all;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An option typed by habit would otherwise become the dump's file name.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: bill_digest [dump file]\n");
        return 2;
    }
    // The database file lives in a temporary directory that is removed when dir goes out of scope
    // at return.
    QTemporaryDir dir;
    auto db = Database::openSqlite(dir.filePath(QStringLiteral("fw.db")), {});
    schema::ensure(*db);
    // vary changes the database only after addRentedRooms has returned its RentedRoom list, so the
    // in-memory rooms (readings, cycle, payday) keep the values from before vary.
    const std::vector<RentedRoom> rooms = addRentedRooms(*db, kRooms, QStringLiteral("202404"));
    vary(*db);
    QStringList out;
    for (const Settings& s : settingsVariants())
        for (bool readAhead : {false, true})
            runAll(*db, rooms, s, readAhead, out);
    // The lines are joined without a trailing newline. The dump gets exactly these bytes, so
    // hashing the dump file gives the printed hash.
    const QByteArray text = out.join(QLatin1Char('\n')).toUtf8();
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        // A failure to open the file and a short write both end the run with status 1, before any
        // hash is printed.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }
    // Two builds agree only if both the line count and the hash match. That means every prefill
    // flag, rent and bill column must be the same in value and type.
    std::printf("%lld lines, sha256 %s\n", static_cast<long long>(out.size()),
                QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().constData());
    return 0;
}
