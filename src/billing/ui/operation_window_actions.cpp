/*
 * Carries out the settlement window's buttons: adding and editing a bill, saving, cancelling,
 * deleting, locking every listed bill, printing a notice and running batch reading. Add and edit
 * set adding_ or editingId_ and enter edit mode. Picking a room or changing the month then calls
 * prefillRoom, which fills draft_ and the boxes. Save and cancel end edit mode by clearing draft_,
 * stored_, adding_ and editingId_ and showing the grid's current row again. The settlement
 * functions do the checks and writes, and each failure comes back as an outcome message shown
 * through prompt_.
 */
#include "operation_window.h"

#include "clock.h"
#include "collection.h"
#include "collection_prints.h"
#include "data_grid.h"
#include "function_codes.h"
#include "grid_reload.h"
#include "meter_boxes.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "room_selection_window.h"
#include "settings.h"
#include "settlement.h"
#include "tdm.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

const QString kId = QStringLiteral("id");

} // namespace

void TfrmOperation::add() {
    adding_ = true;
    editingId_ = 0;
    draft_.clear();
    stored_.clear();
    fields_.clear();
    meters_->clear();
    showAmounts(std::nullopt);
    const QDate today = dm_.clock().today();
    // This setMonth is guarded, so no prefill runs before a room is picked.
    setMonth(QString::number(today.year()), QString::number(today.month()));
    form_->enterEdit();
    buttons_.value(QStringLiteral("btnPick"))->setEnabled(true);
    meters_->firstReading()->setFocus();
}

void TfrmOperation::pickRoom() {
    const std::optional<RoomContext> room = TfrmSel_fw::choose(dm_, prompt_, this);
    if (!room)
        return;
    // A newly picked room replaces any earlier draft; only its id is kept until prefillRoom loads
    // the reading.
    draft_ = {{QStringLiteral("fw_id"), room->id}};
    // Unless the utilities are read every month, a room is read for the month
    // its rent is paid up to.
    if (!dm_.settings().login.qxcb && room->paidUntil.isValid())
        setMonth(QString::number(room->paidUntil.year()), QString::number(room->paidUntil.month()));
    // setMonth above suppresses prefilling, so prefill is called here exactly once, for the room
    // and the month now shown.
    prefillRoom();
}

// A bill being edited goes back to its own values in its own month and is
// read as a new reading of the room in any other.
void TfrmOperation::prefillRoom() {
    // Nothing is done while setMonth fills the boxes, or when the window is neither adding nor
    // editing.
    if (settingFields_ || (!adding_ && editingId_ == 0))
        return;
    const qint64 roomId = draft_.value(QStringLiteral("fw_id")).toLongLong();
    if (roomId == 0)
        return;
    // Going back to an edited bill's own month restores its saved values instead of making a new
    // reading.
    if (editingId_ != 0 && month() == stored_.value(QStringLiteral("thismonth")).toString()) {
        draft_ = stored_;
    } else if (const settlement::Prefilled p =
                   settlement::newReading(*dm_.db(), dm_.settings(), dm_.clock(), roomId, month());
               p.outcome) {
        draft_ = p.bill;
    } else {
        prompt_.warning(p.outcome.message);
        // A bill being edited keeps its room; only a new reading loses it.
        if (editingId_ == 0) {
            // clearRoom empties draft_, so month changes and previews do nothing until another
            // room is picked.
            clearRoom();
            return;
        }
        draft_ = stored_;
    }
    // The boxes are refilled from whichever draft was chosen above, and its amounts are previewed.
    fields_.load(draft_.toMap());
    meters_->load(billing::rowOf(draft_));
    previewAmounts();
}

void TfrmOperation::clearRoom() {
    draft_.clear();
    fields_.clear();
    meters_->clear();
    showAmounts(std::nullopt);
}

void TfrmOperation::edit() {
    const std::optional<Row> bill = currentBill();
    if (Outcome o = settlement::checkEdit(dm_.session(), bill ? &*bill : nullptr); !o) {
        prompt_.warning(o.message);
        return;
    }
    adding_ = false;
    editingId_ = bill->integer(kId);
    // stored_ keeps the bill as saved, so prefillRoom can return to it when the month goes back to
    // thismonth.
    stored_ = settlement::billOf(*bill);
    draft_ = stored_;
    // showBill fills the boxes before edit mode starts, and its setMonth does not trigger a
    // prefill.
    showBill(*bill);
    form_->enterEdit();
    // A saved reading keeps its room; its month may change.
    buttons_.value(QStringLiteral("btnPick"))->setEnabled(false);
    meters_->firstReading()->setFocus();
}

void TfrmOperation::save() {
    // Boxes that hold something other than a number stop the save without a message from here.
    if (!meters_->holdNumbers())
        return;
    settlement::Saved saved;
    if (adding_) {
        billing::BillRow bill = draft_;
        bill.insert(QStringLiteral("cb_year"), QString::number(year_->value()));
        // cb_month is the last two characters of month(), so month 3 is stored as 03.
        bill.insert(QStringLiteral("cb_month"), month().right(2));
        saved = settlement::saveNew(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings(), bill,
                                    meters_->readings());
    } else {
        // An edit sends only its id, the readings and the month; draft_ is not passed.
        saved = settlement::saveEdit(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings(),
                                     editingId_, meters_->readings(), month());
    }
    // On failure the form stays in edit mode with everything the operator typed.
    if (!saved.outcome) {
        prompt_.warning(saved.outcome.message);
        return;
    }
    // cancel leaves edit mode first so that the row callback run after the reload is not skipped;
    // rerunAt then moves to the saved bill's id.
    cancel();
    query_->rerunAt(saved.id);
}

void TfrmOperation::cancel() {
    // leaveEdit must come first because showCurrentRow does nothing while editing.
    form_->leaveEdit();
    adding_ = false;
    editingId_ = 0;
    draft_.clear();
    stored_.clear();
    showCurrentRow();
}

void TfrmOperation::remove() {
    const std::optional<Row> bill = currentBill();
    if (Outcome o = settlement::checkDelete(dm_.session(), bill ? &*bill : nullptr); !o) {
        prompt_.warning(o.message);
        return;
    }
    if (!prompt_.ask(collection::kDeleteQuestion))
        return;
    // The delete's outcome is shown whether it succeeded or not, and the grid is reloaded either
    // way.
    prompt_.show(
        settlement::deleteReading(*dm_.db(), dm_.session(), dm_.clock(), bill->integer(kId)));
    query_->rerun();
}

void TfrmOperation::lockAll() {
    if (!prompt_.confirm(settlement::kLockQuestion))
        return;
    // Every listed bill, not only the rows fetched so far.
    while (model_->canFetchMore())
        model_->fetchMore();
    // Ids are collected only after every row is fetched. The current bill's id, or 0 when there is
    // none, is kept so the reloaded grid returns to it.
    std::vector<qint64> ids;
    for (int r = 0; r < model_->rowCount(); ++r)
        ids.push_back(model_->row(r).integer(kId));
    const qint64 current = currentBill() ? currentBill()->integer(kId) : 0;
    prompt_.show(settlement::lockAll(*dm_.db(), dm_.session(), dm_.clock(), ids));
    query_->rerunAt(current);
}

void TfrmOperation::printNotice() {
    const std::optional<Row> bill = currentBill();
    // A missing row, or a row whose room code is blank, has no notice to print.
    if (!bill || bill->text(QStringLiteral("fw_code")).trimmed().isEmpty()) {
        prompt_.warning(settlement::kNothingToPrint);
        return;
    }
    previewPrint(dm_, prompt_, files_, this,
                 collection_prints::noticeRequest(dm_, bill->integer(kId)));
}

void TfrmOperation::openBatchReading() {
    // An empty opener means no batch reading function was given to this window.
    if (!batchReading_) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    batchReading_(this);
    // The run may have made bills of any room.
    showAll();
}
