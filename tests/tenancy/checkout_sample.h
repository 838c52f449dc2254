#pragma once

#include "database.h"

// Room A#101 (id 10, office 东区, rent 1500, let as 房屋出租) rented by 王五
// (client 50) since 2021-01-01, quarterly, deposits 1000 + 500 + 300 + 200,
// check-in readings 100 / 200 / 300 / 400; prices 2, 3, 1, 4 for hot water,
// cold water, electricity and gas.
inline void addRentedRoom(Database& db) {
    db.exec("insert into baseinfo(id,flag,code,expand30,expand5,expand10,expand18,yskye,"
            "zjyxq,tp,z1,z2,z3,z4,bl1,bl2,bl3,bl4) values(10,4,'A#101','东区',1500,1,"
            "'房屋出租',0,'2021-07-01','定房 李四',2,3,1,4,1,1,1,1)");
    db.exec("insert into baseinfo(id,flag,name,expand4,zdb,expand8,istrue) "
            "values(50,2,'王五','13800001111','A#101',10,1)");
    db.exec("insert into client_into(id,hth,fw_id,fw_code,kh_id,zkhname,istrue,startdate,"
            "jzlx,jznum,yj1,yj2,yj3,yj4,sbyj,rs,ls,df,mq) values(1,'1',10,'A#101',50,'王五',"
            "1,'2021-01-01','季度交租',1,1000,500,300,200,2000,100,200,300,400)");
}
