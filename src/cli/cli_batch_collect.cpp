/*
 * Runs the batch-collect command. Options become a Selection, the signed-in data module is opened,
 * and inside one transaction the chosen bills are ticked and collected. Only a fully successful
 * run commits and then prints each collected bill as a JSON row. A selection is either by filter
 * (building, room, bank) or by explicit ids, never both. Progress is drawn as a bar on stderr only
 * when stderr is a terminal.
 */
#include "cli_batch_collect.h"

#include "cli_support.h"

#include "batch_collection.h"
#include "database.h"
#include "tdm.h"

#include <QFile>
#include <unistd.h>

namespace {

using batch_collection::Bank;

// A non-empty refusal means the options were rejected and nothing else in the selection is used.
struct Selection {
    batch_collection::Filter filter;
    std::vector<qint64> ids; // chosen by id instead of by the filter
    bool byIds = false;
    QString refusal;
};

// A missing --bank or "all" means any bank; any text other than all, with or without gives nullopt
// and is refused.
std::optional<Bank> bankOf(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("all"))
        return Bank::Any;
    if (text == QLatin1String("with"))
        return Bank::WithAccount;
    if (text == QLatin1String("without"))
        return Bank::WithoutAccount;
    return std::nullopt;
}

Selection selectionOf(const CliRun& run) {
    Selection s;
    const std::optional<Bank> bank = bankOf(run.option(QStringLiteral("--bank")));
    if (!bank)
        return {{}, {}, false, QStringLiteral("--bank 只能是 all、with 或 without")};
    s.filter = {run.option(QStringLiteral("--building")).trimmed(),
                run.option(QStringLiteral("--room")).trimmed(), *bank};
    if (!run.has(QStringLiteral("--ids")))
        return s;
    // --ids is exclusive by presence, so even "--bank all" together with --ids is refused.
    if (run.has(QStringLiteral("--building")) || run.has(QStringLiteral("--room")) ||
        run.has(QStringLiteral("--bank")))
        return {{}, {}, false, QStringLiteral("--ids 不能与 --building、--room、--bank 同时使用")};
    s.byIds = true;
    const QString list = run.option(QStringLiteral("--ids"));
    for (const QString& item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = item.trimmed().toLongLong(&ok);
        // An empty item, as in "5,,7", or a zero or negative id refuses the whole list, and the
        // message quotes it.
        if (!ok || id <= 0)
            return {{}, {}, false, QStringLiteral("收费单号不正确: ") + list};
        s.ids.push_back(id);
    }
    return s;
}

bool stderrIsTerminal(const CliRun& run) {
    const auto* file = qobject_cast<QFile*>(run.err.device());
    // The handle is checked before isatty because a device that is not an open file has no
    // descriptor.
    return file && file->handle() >= 0 && isatty(file->handle());
}

// A bar redrawn in place, only when its width of hashes changes.
batch_collection::Progress terminalBar(CliRun& run) {
    constexpr int kWidth = 30;
    return [&run, drawn = -1](int done, int total) mutable {
        // For 7 done of 20, filled is 7*30/20 = 10 hashes; a total of 0 draws a full bar.
        const int filled = total > 0 ? done * kWidth / total : kWidth;
        // The bar is redrawn only when the hash count changes, except for the final call, which
        // always draws and ends the line.
        if (filled == drawn && done != total)
            return;
        drawn = filled;
        run.err << "\r[" << QString(filled, QLatin1Char('#'))
                << QString(kWidth - filled, QLatin1Char(' ')) << "] " << done << "/" << total;
        if (done == total)
            run.err << "\n";
        run.err.flush();
    };
}

Outcome tick(Database& db, const Selection& s) {
    if (s.byIds)
        return batch_collection::markOnly(db, s.ids);
    // Filter mode clears every tick first, so only the filter's matches end up ticked; id mode
    // uses markOnly instead.
    if (Outcome o = batch_collection::clearAll(db); !o)
        return o;
    return batch_collection::markFiltered(db, s.filter, true);
}

} // namespace

QString batchCollectUsage() {
    return QStringLiteral(
        "  batch-collect [--building 楼栋] [--room 房号] [--bank all|with|without] [--ids 1,2,3]\n"
        "          批量收费：按楼栋、房号(包含即可)和银行帐号(有/无)选出未收费的收费单，或用 "
        "--ids\n"
        "          指定收费单，一次全部按应收金额收费(全部成功或全部不写)；输出每张收费单一行 "
        "JSON");
}

int batchCollectCommand(CliRun& run) {
    const Selection selection = selectionOf(run);
    if (!selection.refusal.isEmpty())
        return refuse(run, selection.refusal);
    std::unique_ptr<TDM> dm = openSignedIn(run);
    // Exit code 2 means the data module could not be opened for a signed-in user.
    if (!dm)
        return 2;
    Database& db = *dm->db();
    batch_collection::Collected done;
    {
        // Ticking and collecting stand or fall together: a refused run leaves
        // the ticks of the window as they were.
        Transaction tx(db);
        // Returning here or after a failed collection skips commit.
        if (Outcome o = tick(db, selection); !o)
            return refuse(run, o.message);
        done = batch_collection::collectMarked(
            db, dm->session(), dm->clock(),
            stderrIsTerminal(run) ? terminalBar(run) : batch_collection::Progress());
        if (!done.outcome)
            return refuse(run, done.outcome.message);
        tx.commit();
    }
    // Bills are read back from cb and printed only after the commit.
    for (qint64 id : done.collected)
        printJsonRow(run.out, *db.selectOne(QStringLiteral("select * from cb where id=?"), {id}));
    // The summary goes to stderr, so stdout carries only the JSON rows.
    run.err << done.outcome.message << "\n"
            << "collected " << done.collected.size() << ", skipped " << done.skipped.size() << "\n";
    return 0;
}
