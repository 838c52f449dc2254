/*
 * Tests the meter-reading dialog Tfrm_kd built from a bill's previous readings. It shows each
 * previous reading and prefills the current one with it. readings() returns the current value of
 * every meter, indexed through billing::index. It also returns a replaced-meter usage only for
 * meters whose replaced box is checked, and the matching usage field is shown only while that box
 * is checked.
 */
#include "gui_test.h"
#include "number_edit.h"
#include "reading_dialog.h"
#include "records.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using billing::Meter;

struct ReadingDialog : GuiTest {
    // A bill prefilled with previous readings 10 (cold), 20 (hot), 300 (power), 4 (gas).
    billing::BillRow bill{{"ls", 10.0},  {"upls", 10.0},   {"rs", 20.0}, {"uprs", 20.0},
                          {"df", 300.0}, {"upydl", 300.0}, {"mq", 4.0},  {"upmqyl", 4.0}};
};

TEST_F(ReadingDialog, GivesTheTypedReadingsAndTheUsageOfAReplacedMeter) {
    Tfrm_kd w(prompt, dm->settings().fields, bill);
    EXPECT_EQ(w.windowTitle(), "水电刻度输入窗体");
    EXPECT_EQ(find<QLineEdit>(w, "previous_df")->text(), "300");
    EXPECT_EQ(find<QLineEdit>(w, "current_df")->text(), "300");
    auto* usage = find<NumberEdit>(w, "usage_mq");
    EXPECT_TRUE(usage->isHidden());

    type(w, "current_df", "412.5");
    find<QCheckBox>(w, "replaced_mq")->setChecked(true);
    EXPECT_FALSE(usage->isHidden());
    type(w, "usage_mq", "6");

    const settlement::Readings r = w.readings();
    EXPECT_DOUBLE_EQ(r.current[billing::index(Meter::Electricity)], 412.5);
    // An untouched meter keeps its prefilled current reading, 10 for cold water.
    EXPECT_DOUBLE_EQ(r.current[billing::index(Meter::ColdWater)], 10);
    EXPECT_EQ(r.replacedUsage[billing::index(Meter::Gas)], 6.0);
    EXPECT_FALSE(r.replacedUsage[billing::index(Meter::Electricity)].has_value());

    // Unchecked again, the typed usage no longer counts.
    find<QCheckBox>(w, "replaced_mq")->setChecked(false);
    EXPECT_TRUE(usage->isHidden());
    // Unchecking the box drops the usage from readings() even though the typed text is still in
    // the field.
    EXPECT_FALSE(w.readings().replacedUsage[billing::index(Meter::Gas)].has_value());
}

} // namespace
