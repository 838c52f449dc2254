#pragma once

#include "money.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Database;
class Row;

// The current-room context: what a room list hands to the window it opens.
struct RoomContext {
    qint64 id = 0;
    QString code;
    QString office;         // expand30
    QString mainWaterMeter; // expand6
    QString mainPowerMeter; // zdb
    QString internalCode;   // dxze
    Money balance;          // yskye
    QDate paidUntil;        // zjyxq

    // From a row of the room selection list.
    static RoomContext fromRow(const Row& row);
};

// Which rooms the selection list shows.
struct RoomFilter {
    enum class Mode {
        All,      // "全部数据"
        Building, // a building link; the empty building is "全部楼栋"
        Search,   // "查询显示"
        Vacant,   // "闲置房"
    };
    Mode mode = Mode::All;
    QString building;
    QString room;
    QString internalCode;
    QString client;
    // Set by the caller; the building links ignore it.
    bool rentedOnly = false;

    static RoomFilter of(Mode mode, QString building = {}) {
        RoomFilter f;
        f.mode = mode;
        f.building = std::move(building);
        return f;
    }
};

struct RoomQuery {
    QString sql;
    QVariantList values;
};

// The whole room rows with the client, contract start and payment cycle of
// their current tenancy, in display order. A client name that no current tenancy matches is left
// out of the search, which then goes by room and internal code alone.
RoomQuery roomSelectionQuery(Database& db, const RoomFilter& filter);
