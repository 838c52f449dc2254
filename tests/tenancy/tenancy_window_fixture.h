#pragma once

#include "gui_test.h"
#include "room_window.h"
#include "scripted_file_dialogs.h"
#include "tenancy_openers.h"

#include <QAction>
#include <QTimer>
#include <functional>

// Building A栋 at 江南路1号 with the vacant room A#101 (rent 3000, deposit
// 500, a fee of 30), clients 张三 and 李四, payment methods 现金 and 转账,
// settlement at the month's end.
struct TenancyWindowTest : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        db().exec("insert into baseinfo(id,flag,code,expand7,expand30,bm_id,expand5,expand4,yj1,"
                  "expand13) values(101,4,'A#101','A栋','东区',1,3000,'500',500,30)");
        db().exec("insert into baseinfo(id,flag,name,expand2,expand4) values"
                  "(201,2,'张三','110101199003071234','13800000001'),"
                  "(202,2,'李四','110101198001011234','13900000002')");
        // In place of the payment methods a new database brings.
        db().exec("delete from baseinfo where flag=305");
        db().exec("insert into baseinfo(id,flag,code) values(31,305,'现金'),(32,305,'转账')");
        // Past the rows above, so a record the test adds takes a free id.
        db().exec("insert into maxvalue(tablename,id) values('baseinfo',300)");
        db().exec("update cs set mrjz=0");
        dm->readCsSettings();
        dm->session().functionTitle = QStringLiteral("房屋信息");
    }

    std::unique_ptr<TfrmFw> openRooms() {
        auto w = std::make_unique<TfrmFw>(*dm, prompt, files, nullptr,
                                          tenancyOpeners(*dm, prompt, files, nullptr));
        w->show();
        return w;
    }
    // Chooses an entry of the room list's context menu.
    static void trigger(QWidget& w, const char* action) {
        if (auto* a = find<QAction>(w, action))
            a->trigger();
    }
    static void leave(QWidget& w, const char* name) {
        if (auto* e = find<QLineEdit>(w, name))
            emit e->editingFinished();
    }
    static QString text(QWidget& w, const char* name) {
        auto* e = find<QLineEdit>(w, name);
        return e ? e->text() : QString();
    }
};
