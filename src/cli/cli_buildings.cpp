/*
 * Adds a building through the generic base-info editor, with options in place of the page's boxes.
 * addBuilding puts the Building kind's code and title on the session and gets a new row from the
 * editor. fillBoxes overwrites the columns of the options given, and the row is saved. The stored
 * baseinfo row is then read back by the returned id and printed.
 */
#include "cli_buildings.h"

#include "baseinfo_kinds.h"
#include "cli_boxes.h"
#include "cli_support.h"
#include "ctr_baseinfo.h"
#include "database.h"
#include "tdm.h"

namespace {

// The page's boxes in tab order.
std::vector<Box> buildingBoxes() {
    // Each option writes the column beside it. --kind and --rental accept only the lists baseinfo
    // gives, and the help text shows the same lists.
    return {{QStringLiteral("--name"), QStringLiteral("expand4")},
            {QStringLiteral("--kind"), QStringLiteral("tp1"), BoxInput::Choice,
             baseinfo::propertyKinds()},
            {QStringLiteral("--rental"), QStringLiteral("expand18"), BoxInput::Choice,
             baseinfo::rentalKinds()},
            {QStringLiteral("--address"), QStringLiteral("code")}};
}

int addBuilding(CliRun& run) {
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Session& s = dm->session();
    // Set before newRow and save, which both receive this session.
    s.functionCode = baseinfo::Building;
    s.functionTitle = baseinfo::kindOf(baseinfo::Building)->title;
    Tclass_ctr_Baseinfo editor(*dm->db(), dm->clock());
    QVariantMap row = editor.newRow(s, baseinfo::Building);
    if (const QString refusal = fillBoxes(run, buildingBoxes(), row); !refusal.isEmpty())
        return refuse(run, refusal);
    // The id written comes back in saved.id and is used to read the row back.
    const BaseinfoSaved saved = editor.save(s, baseinfo::Building, {0, row});
    if (!saved.outcome)
        return refuse(run, saved.outcome.message);
    printJsonRow(run.out, *dm->db()->selectOne(QStringLiteral("select * from baseinfo where id=?"),
                                               {saved.id}));
    return 0;
}

} // namespace

QString buildingUsage() {
    return QStringLiteral(
               "  building add --name 楼栋号 --kind 房屋类型 --rental 出租类型 --address 房屋地址\n"
               "                       新增楼栋，输出写入的记录(JSON)；房屋类型: %1；出租类型: %2")
        .arg(baseinfo::propertyKinds().join(QLatin1Char('/')),
             baseinfo::rentalKinds().join(QLatin1Char('/')));
}

int buildingCommand(CliRun& run) {
    // "add" is the only action; anything else prints the usage.
    if (run.args.value(1) == QLatin1String("add"))
        return addBuilding(run);
    return unknownAction(run, buildingUsage());
}
