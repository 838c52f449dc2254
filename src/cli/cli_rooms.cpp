/*
 * Runs the room command: add, edit or list rooms, the baseinfo rows with flag 4, through the
 * services of the room form. Each action signs in with the room records' caption as the function
 * title. Add and edit build a RoomForm holding the room types (baseinfo flag 13) and the building
 * codes. They fill a value map from the options with fillRoom, save it through RoomRecords and
 * print the stored row as JSON. List turns the options into a RoomFilter and prints each selected
 * row.
 */
#include "cli_rooms.h"

#include "building_codes.h"
#include "cli_boxes.h"
#include "cli_support.h"
#include "database.h"
#include "lookups.h"
#include "rent_steps.h"
#include "room_records.h"
#include "room_selection.h"
#include "tdm.h"

#include <QHash>

namespace {

// Each fee column is also an option of the same name with two dashes, so --field1 fills field1.
const char* const kFeeColumns[] = {"expand13", "expand14", "field1", "field2",
                                   "field3",   "field4",   "field5", "field6"};

// The boxes of the form's input box in tab order; the building and the room
// type are lists of what the database holds.
std::vector<Box> roomBoxes(const QStringList& buildings, const QStringList& types) {
    // Each Box pairs an option with the column it fills. Building and type are choices from the
    // lists given, and a box given no input kind takes plain text.
    std::vector<Box> boxes = {
        {QStringLiteral("--building"), QStringLiteral("expand7"), BoxInput::Choice, buildings},
        {QStringLiteral("--code"), QStringLiteral("code")},
        {QStringLiteral("--internal-code"), QStringLiteral("dxze")},
        {QStringLiteral("--area"), QStringLiteral("expand1"), BoxInput::Number},
        {QStringLiteral("--type"), QStringLiteral("expand8"), BoxInput::Choice, types},
        {QStringLiteral("--rent"), QStringLiteral("expand5"), BoxInput::Money}};
    // --deposit1 to --deposit4 fill yj1 to yj4 as money.
    for (int i = 1; i <= 4; ++i)
        boxes.push_back(
            {QStringLiteral("--deposit%1").arg(i), QStringLiteral("yj%1").arg(i), BoxInput::Money});
    boxes.push_back({QStringLiteral("--memo"), QStringLiteral("expand20")});
    for (const char* fee : kFeeColumns)
        boxes.push_back(
            {QStringLiteral("--") + QLatin1String(fee), QLatin1String(fee), BoxInput::Money});
    for (int i = 1; i <= 4; ++i) {
        // Price and multiplier boxes alternate per meter: --price1 fills z1 and --multiplier1
        // fills bl1, then --price2 and --multiplier2, and so on up to 4.
        boxes.push_back(
            {QStringLiteral("--price%1").arg(i), QStringLiteral("z%1").arg(i), BoxInput::Number});
        boxes.push_back({QStringLiteral("--multiplier%1").arg(i), QStringLiteral("bl%1").arg(i),
                         BoxInput::Number});
    }
    return boxes;
}

// The form's columns beyond its option boxes: the equipment and its counts.
QStringList equipmentColumns() {
    QStringList columns;
    // Twenty pairs, forty columns in all: each equipment column from RoomRecords followed by its
    // count, sbsl1 to sbsl20.
    for (int i = 1; i <= 20; ++i)
        columns << RoomRecords::equipmentColumn(i) << QStringLiteral("sbsl%1").arg(i);
    return columns;
}

struct RoomForm {
    // Held by reference, so the form must not outlive the database it was built from.
    Database& db;
    std::vector<Box> boxes;
    // Maps a room type's code, as shown in the type box, to its baseinfo id.
    QHash<QString, qint64> typeIds;
};

RoomForm roomForm(Database& db) {
    RoomForm form{db, {}, {}};
    QStringList types;
    // Types are read in id order. A code that appears twice is listed twice in the choices, but
    // typeIds keeps the id of the later row, because QHash::insert replaces.
    for (const Row& type :
         db.select(QStringLiteral("select id, code from baseinfo where flag=13 order by id"))) {
        types << type.text(1);
        form.typeIds.insert(type.text(1), type.integer(0));
    }
    form.boxes = roomBoxes(buildingCodes(db), types);
    return form;
}

// The options put into the boxes. A building chosen brings its rental and
// property kinds and becomes the room's office, as in the form.
QString fillRoom(const CliRun& run, const RoomForm& form, QVariantMap& values) {
    // The extras below are applied only when fillBoxes returns no refusal.
    if (const QString refusal = fillBoxes(run, form.boxes, values); !refusal.isEmpty())
        return refusal;
    if (run.has(QStringLiteral("--type")))
        values.insert(QStringLiteral("expand8"),
                      form.typeIds.value(values.value(QStringLiteral("expand8")).toString()));
    // The rental kind, property kind and office are replaced only when --building is given, so an
    // edit without it keeps the values already loaded from the row.
    if (run.has(QStringLiteral("--building"))) {
        const QString building = values.value(QStringLiteral("expand7")).toString();
        values.insert(QStringLiteral("expand18"), lookups::buildingRentalKind(form.db, building));
        values.insert(QStringLiteral("tp1"), lookups::buildingPropertyKind(form.db, building));
        values.insert(QStringLiteral("expand30"), building);
    }
    return {};
}

int printRoom(CliRun& run, Database& db, const RoomSaved& saved) {
    if (!saved.outcome)
        return refuse(run, saved.outcome.message);
    // The row is read again by the saved id, so the output shows what baseinfo now holds.
    printJsonRow(run.out,
                 *db.selectOne(QStringLiteral("select * from baseinfo where id=?"), {saved.id}));
    return 0;
}

std::unique_ptr<TDM> openRoomForm(CliRun& run) {
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (dm)
        dm->session().functionTitle = RoomRecords::kCaption;
    return dm;
}

int addRoom(CliRun& run) {
    const std::unique_ptr<TDM> dm = openRoomForm(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    // A new room starts from RoomRecords' defaults for the session and the company setting, plus
    // empty rent steps, and the options are then applied over them.
    QVariantMap values = RoomRecords::newRoom(dm->session(), dm->settings().cs.comp);
    values.insert(rent_steps::toValues({}));
    if (const QString refusal = fillRoom(run, roomForm(db), values); !refusal.isEmpty())
        return refuse(run, refusal);
    // Id 0 is passed for a new room; edit passes the room's own id.
    return printRoom(run, db, RoomRecords(db, dm->clock()).save(dm->session(), 0, values));
}

std::optional<Row> roomByCode(Database& db, const QString& code) {
    // Only flag 4 rows match, compared on code through the dialect's sameText; the code is trimmed
    // first.
    return db.selectOne(QStringLiteral("select * from baseinfo where flag=4 and ") +
                            db.dialect().sameText(QStringLiteral("code"), QStringLiteral("?")),
                        {code.trimmed()});
}

// The form's boxes as the room fills them, then the options over them.
int editRoom(CliRun& run) {
    const std::unique_ptr<TDM> dm = openRoomForm(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    const QString code = run.option(QStringLiteral("--room"));
    const std::optional<Row> room = roomByCode(db, code);
    if (!room)
        return refuse(run, QStringLiteral("没有这个房号: ") + code);
    RoomRecords records(db, dm->clock());
    const qint64 id = room->integer(QStringLiteral("id"));
    // mayEdit is checked before the form is built, so a refused room costs no further queries.
    if (const Outcome o = records.mayEdit(dm->session(), id); !o)
        return refuse(run, o.message);
    const RoomForm form = roomForm(db);
    QVariantMap values;
    // Only columns of the boxes and the equipment are copied from the row, and each is copied only
    // if the row has it.
    for (const QString& column : boxColumns(form.boxes) + equipmentColumns())
        if (room->has(column))
            values.insert(column, room->value(column));
    // The room's rent steps are read from its row and turned back into values, so the save gets
    // them as well as the boxes.
    values.insert(rent_steps::toValues(rent_steps::fromRow(*room)));
    if (const QString refusal = fillRoom(run, form, values); !refusal.isEmpty())
        return refuse(run, refusal);
    return printRoom(run, db, records.save(dm->session(), id, values));
}

RoomFilter listFilter(const CliRun& run) {
    // --vacant wins over --building, and --building wins over the search options; e.g. --building
    // A --room 101 lists building A and ignores --room. Search with all three texts empty falls
    // back to All.
    if (run.has(QStringLiteral("--vacant")))
        return RoomFilter::of(RoomFilter::Mode::Vacant);
    if (run.has(QStringLiteral("--building")))
        return RoomFilter::of(RoomFilter::Mode::Building, run.option(QStringLiteral("--building")));
    RoomFilter filter = RoomFilter::of(RoomFilter::Mode::Search);
    filter.room = run.option(QStringLiteral("--room"));
    filter.internalCode = run.option(QStringLiteral("--internal-code"));
    filter.client = run.option(QStringLiteral("--client"));
    if (filter.room.isEmpty() && filter.internalCode.isEmpty() && filter.client.isEmpty())
        filter.mode = RoomFilter::Mode::All;
    return filter;
}

int listRooms(CliRun& run) {
    const std::unique_ptr<TDM> dm = openRoomForm(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    const RoomQuery q = roomSelectionQuery(db, listFilter(run));
    for (const Row& row : db.select(q.sql, q.values))
        printJsonRow(run.out, row);
    return 0;
}

} // namespace

QString roomUsage() {
    return QStringLiteral(
        "  room add --building 楼栋号 --code 房号 --type 房屋类型 [选项]\n"
        "  room edit --room CODE [选项]  新增房间或修改房间，输出写入的记录(JSON)。选项：\n"
        "                       --building 楼栋号 --code 房号 --internal-code 内部编码 --area "
        "面积\n"
        "                       --type 房屋类型 --rent 每月租金 --deposit1..--deposit4 押金 "
        "--memo 详细说明\n"
        "                       --expand13 --expand14 --field1..--field6 房屋费用\n"
        "                       --price1..--price4 水电单价 --multiplier1..--multiplier4 倍率\n"
        "  room list [--building 楼栋号 | --vacant | --room 房号 --internal-code 编码 "
        "--client 客户]\n"
        "                       房屋信息列表，每行一个 JSON");
}

int roomCommand(CliRun& run) {
    // The action is the second argument; any other action, or none, goes to unknownAction with the
    // usage.
    const QString action = run.args.value(1);
    if (action == QLatin1String("add"))
        return addRoom(run);
    if (action == QLatin1String("edit"))
        return editRoom(run);
    if (action == QLatin1String("list"))
        return listRooms(run);
    return unknownAction(run, roomUsage());
}
