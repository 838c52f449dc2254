#pragma once

#include "database.h"
#include "session.h"

#include <QVariantMap>

// Rooms, clients and tenancies written straight into the tables, so that the
// correction and tenant tests do not depend on the check-in service.
namespace tenancy_fixture {

inline Session operatorWith(const QStringList& rights, const QString& name = "张会计") {
    Session s;
    s.operatorName = name;
    for (const QString& r : rights)
        s.rights.insert(r);
    s.office = QStringLiteral("东区");
    s.functionTitle = QStringLiteral("客户入住纠正");
    return s;
}

inline Session everyRight(const QString& name = "张会计") {
    return operatorWith(rightColumns(), name);
}

// Building A栋 (its address code "A") and the id counter. The operator a new
// data folder starts with is moved out of the way of the sample ids.
inline void addBuilding(Database& db) {
    db.exec("update baseinfo set id=id+9000 where flag=9");
    db.exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'A','A栋')");
    db.exec("delete from maxvalue where tablename='baseinfo'");
    db.exec("insert into maxvalue(tablename,id) values('baseinfo',100)");
}

inline void addRoom(Database& db, qint64 id, const QString& code, bool rented) {
    db.exec("insert into baseinfo(id,flag,code,expand7,expand10,bm_id,expand5,zjyxq,tq_ts,"
            "yj1,yj2,yj3,yj4) values(?,4,?,'A栋',?,?,1500,?,3,100,0,0,0)",
            {id, code, rented, id, rented ? QVariant("2021-04-01") : QVariant()});
}

// A client; roomId/roomCode link it to a room as check-in does.
inline void addClient(Database& db, qint64 id, const QString& name, qint64 roomId = 1,
                      const QString& roomCode = {}) {
    db.exec("insert into baseinfo(id,flag,code,name,expand2,expand4,expand5,expand8,zdb,js_man,"
            "istrue) values(?,2,?,?,'110101199003071234','13800000000','',?,?,?,1)",
            {id, QString::number(id), name, roomId, roomCode, roomCode});
}

// A tenancy row with the values check-in writes; `values` override them.
inline void addTenancy(Database& db, const QVariantMap& values) {
    QVariantMap row{{"hth", "1"},
                    {"dj_h", "Rzd0000001"},
                    {"glc", "东区"},
                    {"fwcode", "N1"},
                    {"lxdh", "13800000000"},
                    {"sfzh", "110101199003071234"},
                    {"startdate", "2021-03-01"},
                    {"enddate", "2022-02-28"},
                    {"cs_cb_date", "2021-03-01"},
                    {"jzlx", "月交租"},
                    {"jzlx_old", "月交租"},
                    {"jfdate", 0},
                    {"tq_ts", 5},
                    {"zjyxq", "2021-03-31"},
                    {"zjyxq_zx", "2021-03-31"},
                    {"fwzj", 1500},
                    {"yj1", 1000},
                    {"yj2", 200},
                    {"sbyj", 1200},
                    {"yjfy", 1500},
                    {"rzds", 30},
                    {"ysje", 2730},
                    {"hj", 2730},
                    {"yskye", 0},
                    {"kdrq", "2021-03-01"},
                    {"istrue", true}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    if (!row.contains("hth"))
        row.insert("hth", row.value("id").toString());
    db.insert("client_into", row);
}

} // namespace tenancy_fixture
