/*
 * Implements the client subcommand. `add` saves a new client the way the client form does, and
 * `list` prints the form's query; each row goes out as one JSON line. Adding follows a fixed
 * order. clients::newClient supplies the default values, then the name and identity-card boxes are
 * filled. Next, clients::applyIdNumber derives native place, birth date and sex from the card
 * number. Only then are the remaining boxes filled, so an explicitly typed --sex, --native-place
 * or --birth replaces the derived value. Both actions open a signed-in TDM first and return 2 when
 * that fails.
 */
#include "cli_clients.h"

#include "cli_boxes.h"
#include "cli_support.h"
#include "clients.h"
#include "database.h"
#include "tdm.h"

namespace {

// The form's boxes in tab order, split where leaving the identity-card
// number fills native place, birth date and sex: what is typed after it wins.
std::vector<Box> nameBoxes() {
    return {{QStringLiteral("--name"), QStringLiteral("name")},
            {QStringLiteral("--id-card"), QStringLiteral("expand2")}};
}

// The boxes filled only after the card number has been applied; --sex is a Choice box limited to
// the two listed values, and --birth and --registered are Date boxes.
std::vector<Box> laterBoxes() {
    return {{QStringLiteral("--contact"), QStringLiteral("expand3")},
            {QStringLiteral("--sex"),
             QStringLiteral("expand1"),
             BoxInput::Choice,
             {QStringLiteral("男"), QStringLiteral("女")}},
            {QStringLiteral("--native-place"), QStringLiteral("expand5")},
            {QStringLiteral("--birth"), QStringLiteral("expand9"), BoxInput::Date},
            {QStringLiteral("--bank-account"), QStringLiteral("expand19")},
            {QStringLiteral("--phone"), QStringLiteral("expand4")},
            {QStringLiteral("--registered"), QStringLiteral("expand15"), BoxInput::Date},
            {QStringLiteral("--employer"), QStringLiteral("qymc")},
            {QStringLiteral("--memo"), QStringLiteral("expand20")}};
}

// A refusal from either round of boxes or from clients::save goes through refuse and stops before
// anything is printed.
int addClient(CliRun& run) {
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Session& s = dm->session();
    s.functionTitle = clients::kTitle;
    Database& db = *dm->db();
    const QString company = dm->settings().cs.comp;
    QVariantMap values = clients::newClient(s, dm->clock(), company);
    QString refusal = fillBoxes(run, nameBoxes(), values);
    // applyIdNumber runs only when the first round was accepted; a refusal there skips the second
    // round and is reported below.
    if (refusal.isEmpty()) {
        // Placed between the two rounds so that values typed for the later boxes overwrite what it
        // derived from the card number; filling laterBoxes first would let the card overwrite them
        // instead.
        clients::applyIdNumber(values.value(QStringLiteral("expand2")).toString(), dm->regions(),
                               values);
        refusal = fillBoxes(run, laterBoxes(), values);
    }
    if (!refusal.isEmpty())
        return refuse(run, refusal);
    // save returns an Outcome together with the id of the written baseinfo row, which is used
    // below to read the row back.
    const clients::Saved saved = clients::save(db, s, dm->clock(), company, 0, values);
    if (!saved.outcome)
        return refuse(run, saved.outcome.message);
    // Reads the row back by saved.id so the output shows the stored record, not the values map.
    printJsonRow(run.out,
                 *db.selectOne(QStringLiteral("select * from baseinfo where id=?"), {saved.id}));
    return 0;
}

int listClients(CliRun& run) {
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    // Both filters are passed on as given on the command line; how they narrow the list is up to
    // clients::listQuery.
    const clients::Query q = clients::listQuery(run.option(QStringLiteral("--name")),
                                                run.option(QStringLiteral("--id-card")));
    for (const Row& row : db.select(q.sql, q.values))
        printJsonRow(run.out, row);
    return 0;
}

} // namespace

QString clientUsage() {
    return QStringLiteral(
        "  client add --name 客户名称 --id-card 身份证号 [--contact 联系人 --sex 男|女\n"
        "          --native-place 籍贯 --birth yyyy-MM-dd --bank-account 银行账号 --phone 电话\n"
        "          --registered yyyy-MM-dd --employer 工作单位 --memo 详细说明]\n"
        "                       "
        "新增客户，输出写入的记录(JSON)；籍贯、出生日期、性别缺省取自身份证号\n"
        "  client list [--name 名称 --id-card 身份证号]  客户资料列表，每行一个 JSON");
}

int clientCommand(CliRun& run) {
    // The action is the second argument, since args[0] is the command name; anything but add or
    // list, including no action at all, goes to unknownAction with this file's usage text.
    const QString action = run.args.value(1);
    if (action == QLatin1String("add"))
        return addClient(run);
    if (action == QLatin1String("list"))
        return listClients(run);
    return unknownAction(run, clientUsage());
}
