#pragma once

#include "clock.h"
#include "database.h"
#include "session.h"
#include "temp_data.h"

#include <QVariantMap>
#include <gtest/gtest.h>

// Buildings A栋 (rental kind 整租, property kind 住宅) and B栋, room types 单间
// (id 13) and 套房 (id 14), and helpers that add rooms, clients and the records naming a room.
namespace room_fixture {

inline Session operatorWith(const QStringList& rights) {
    Session s;
    s.operatorName = QStringLiteral("张会计");
    for (const QString& r : rights)
        s.rights.insert(r);
    s.office = QStringLiteral("东区");
    s.functionTitle = QStringLiteral("房屋信息");
    return s;
}

inline void addBase(Database& db) {
    db.exec("insert into baseinfo(id,flag,code,expand4,expand18,tp1) "
            "values(11,16,'A','A栋','整租','住宅')");
    db.exec("insert into baseinfo(id,flag,code,expand4,expand18,tp1) "
            "values(12,16,'B','B栋','合租','商铺')");
    db.exec("insert into baseinfo(id,flag,code) values(13,13,'单间')");
    db.exec("insert into baseinfo(id,flag,code) values(14,13,'套房')");
    db.exec("insert into maxvalue(tablename,id) values('baseinfo',100)");
}

inline qint64 addRoom(Database& db, qint64 id, const QString& code, bool rented = false,
                      const QString& dxze = {}) {
    db.exec("insert into baseinfo(id,flag,code,expand7,expand8,expand10,dxze,bm_id,expand5,"
            "expand23) values(?,4,?,?,13,?,?,?,1500,?)",
            {id, code, code.section('#', 0, 0), rented, dxze, id, code.section('#', 1)});
    return id;
}

// A client whose last room is `room`, with a current tenancy of it, a paid
// and an open bill, a supplementary fee, an old check-out, a reservation
// and another income naming it.
inline void addHistory(Database& db, qint64 roomId, const QString& room) {
    db.exec("insert into baseinfo(id,flag,name,zdb,js_man,expand2) "
            "values(50,2,'王五',?,?,'110101199003071234')",
            {room, room});
    db.exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,istrue,startdate,jzlx) "
            "values(1,?,?,50,'王五',1,'2021-01-01','月交租')",
            {roomId, room});
    db.exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,istrue,startdate,jzlx) "
            "values(2,?,?,51,'赵六',0,'2019-01-01','季度交租')",
            {roomId, room});
    db.exec("insert into cb(id,fw_id,fw_code,istrue,isover) values(1,?,?,1,1)", {roomId, room});
    db.exec("insert into cb(id,fw_id,fw_code,istrue,isover) values(2,?,?,1,0)", {roomId, room});
    db.exec("insert into cb(id,fw_id,fw_code,istrue,isover) values(3,?,?,0,1)", {roomId, room});
    db.exec("insert into bfy(id,fw_id,code) values(1,?,?)", {roomId, room});
    db.exec("insert into tf(id,fw_id,fw_code) values(1,?,?)", {roomId, room});
    db.exec("insert into baseinfo(id,flag,code,name) values(60,29,?,'订房人')", {room});
    db.exec("insert into baseinfo(id,flag,code,name) values(61,8,?,'停车费')", {room});
}

} // namespace room_fixture
