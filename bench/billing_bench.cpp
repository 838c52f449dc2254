// Bills for every rented room in one transaction, against the bare insert of
// as many bill rows of the same width. Run through scripts/bench.sh.
#include "bill_engine.h"
#include "rented_rooms.h"
#include "schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using billing::BillRow;
using billing::Tclass_ctr_CB;

namespace {

constexpr int kRooms = 10000;
const QString kPaidMonth = QStringLiteral("202404");
const QString kMonth = QStringLiteral("202405");

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::vector<RentedRoom> rooms;
    Settings settings;
    qint64 firstBillId = 0;
};

Data& data() {
    static Data d = [] {
        Data x;
        x.db = Database::openSqlite(x.dir.filePath(QStringLiteral("fw.db")), {});
        schema::ensure(*x.db);
        x.rooms = addRentedRooms(*x.db, kRooms, kPaidMonth);
        x.firstBillId = x.db->scalar(QStringLiteral("select max(id)+1 from cb")).toLongLong();
        x.settings.cs.md3 = true;
        x.settings.cs.md1 = 100;
        x.settings.cs.md2 = 10;
        return x;
    }();
    return d;
}

// What the caller sets before the engine runs, and the readings typed.
BillRow newBill(const RentedRoom& room, qint64 id) {
    return {{"id", id},
            {"fw_id", room.roomId},
            {"thismonth", kMonth},
            {"cb_year", kMonth.left(4)},
            {"cb_month", kMonth.mid(4)},
            {"iscb", true},
            {"istrue", true}};
}

void typeReadings(BillRow& bill, const RentedRoom& room) {
    bill.insert(QStringLiteral("ls"), room.readings[0] + 6);
    bill.insert(QStringLiteral("rs"), room.readings[1] + 3);
    bill.insert(QStringLiteral("df"), room.readings[2] + 140);
    bill.insert(QStringLiteral("mq"), room.readings[3] + 9);
}

void removeNewBills(Database& db) {
    db.exec(QStringLiteral("delete from cb where thismonth=?"), {kMonth});
}

BillRow billOfFirstRoom() {
    Data& d = data();
    Tclass_ctr_CB engine(*d.db, d.settings);
    const RentedRoom& r = d.rooms.front();
    BillRow bill = newBill(r, d.firstBillId);
    engine.PrefillReading(bill, kMonth, r.roomId, r.clientName, r.cycle, r.payday);
    typeReadings(bill, r);
    engine.ComputeBill(bill, r.roomId, kMonth);
    return bill;
}

void BM_BareInsert(benchmark::State& state) {
    Data& d = data();
    const BillRow proto = billOfFirstRoom();
    for (auto _ : state) {
        Transaction tx(*d.db);
        qint64 id = d.firstBillId;
        for (const RentedRoom& r : d.rooms) {
            BillRow row = proto;
            row.insert(QStringLiteral("id"), id++);
            row.insert(QStringLiteral("fw_id"), r.roomId);
            d.db->insert(QStringLiteral("cb"), row);
        }
        tx.commit();
        state.PauseTiming();
        removeNewBills(*d.db);
        state.ResumeTiming();
    }
}

void BM_PrefillComputeInsert(benchmark::State& state) {
    Data& d = data();
    int failed = 0;
    for (auto _ : state) {
        Transaction tx(*d.db);
        Tclass_ctr_CB engine(*d.db, d.settings);
        qint64 id = d.firstBillId;
        for (const RentedRoom& r : d.rooms) {
            BillRow bill = newBill(r, id++);
            engine.PrefillReading(bill, kMonth, r.roomId, r.clientName, r.cycle, r.payday);
            typeReadings(bill, r);
            if (!engine.ComputeBill(bill, r.roomId, kMonth).ok) {
                ++failed;
                continue;
            }
            d.db->insert(QStringLiteral("cb"), bill);
        }
        tx.commit();
        state.PauseTiming();
        removeNewBills(*d.db);
        state.ResumeTiming();
    }
    if (failed != 0)
        state.SkipWithError("a reading check failed");
}

BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PrefillComputeInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The console report, then the ratio of the bill run to the bare insert.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void printRatio() const {
        const auto base = times_.find("BM_BareInsert");
        const auto run = times_.find("BM_PrefillComputeInsert");
        if (base == times_.end() || run == times_.end() || base->second <= 0)
            return;
        std::printf("\n%d rooms, bills of %lld columns: bills %.0f ms, bare insert %.0f ms,"
                    " ratio %.2f (aim: at most 5)\n",
                    kRooms, static_cast<long long>(billOfFirstRoom().size()), run->second,
                    base->second, run->second / base->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
