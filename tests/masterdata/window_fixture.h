#pragma once

#include "baseinfo_window.h"
#include "gui_test.h"

// Window tests of the generic editor and the other master-data windows.
struct WindowTest : GuiTest {
    // Opens the editor as the console (function code 109) would.
    std::unique_ptr<TfrmBaseinfo> open(int code, TfrmBaseinfo::Options options = {}) {
        Session& s = dm->session();
        s.previousFunctionCode = 109;
        s.functionCode = code;
        s.functionTitle = baseinfo::kindOf(code)->title;
        auto w = std::make_unique<TfrmBaseinfo>(*dm, prompt, nullptr, std::move(options));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
};
