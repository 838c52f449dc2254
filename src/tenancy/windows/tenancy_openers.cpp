/*
 * Builds the callbacks the room form uses to open each tenancy window for its room. Each lambda
 * captures dm, prompt and files by reference and parent by value, so those objects must outlive
 * the returned Openers. Most lambdas forward to a window's static open. settle first makes the
 * month's bill and then opens collection. checkOut hands the check-out form a callback that opens
 * the collection window by room code.
 */
#include "tenancy_openers.h"

#include "checkin_window.h"
#include "checkout_window.h"
#include "clock.h"
#include "collection_window.h"
#include "fee_windows.h"
#include "function_codes.h"
#include "function_scope.h"
#include "prompt.h"
#include "reading_dialog.h"
#include "reservation_window.h"
#include "room_swap_window.h"
#include "settlement.h"
#include "tdm.h"
#include "tenant_windows.h"

namespace {

// "结算租金水电": this month's bill of the room made on the spot (unless the
// month is already collected), then the collection window for the room.
void settleAndCollect(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                      const RoomContext& room) {
    // The scope object tied to functions::Collection lives until this function returns, so it
    // covers every step below, including the dialogs.
    const FunctionScope scope(dm.session(), functions::Collection);
    Database& db = *dm.db();
    // A bill is made only when the month from paidUpMonth has no collected bill; otherwise the
    // collection window opens at once.
    const QString month = settlement::paidUpMonth(db, room.id);
    if (!settlement::collectedBill(db, room.id, month)) {
        const settlement::Prefilled prefilled =
            settlement::newReading(db, dm.settings(), dm.clock(), room.id, month);
        // If no reading can be prefilled, its message is shown and neither the reading dialog nor
        // collection follows.
        if (!prefilled.outcome) {
            prompt.warning(prefilled.outcome.message);
            return;
        }
        // Cancelling the reading dialog ends here with nothing settled and no collection window.
        const auto readings = Tfrm_kd::ask(prompt, dm.settings().fields, prefilled.bill, parent);
        if (!readings)
            return;
        const settlement::RoomSettled settled =
            settlement::settleRoom(db, dm.session(), dm.clock(), dm.settings(), room.id, *readings);
        if (!settled.outcome) {
            prompt.warning(settled.outcome.message);
            return;
        }
    }
    // This is reached both after a fresh settlement and when the month was already collected.
    TfrmSf::open(dm, prompt, files, parent, room.code);
}

} // namespace

TfrmFw::Openers tenancyOpeners(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmFw::Openers openers;
    openers.checkIn = [&dm, &prompt, parent](const RoomContext& room) {
        TfrmRz::open(dm, prompt, room, parent);
    };
    openers.checkOut = [&dm, &prompt, &files, parent](const RoomContext& room) {
        // A room with an read but unpaid bill is sent to the collection window first.
        auto collect = [&dm, &prompt, &files, parent](const QString& roomCode) {
            TfrmSf::open(dm, prompt, files, parent, roomCode);
        };
        // The check-out form gets the room's id, code and office as its CheckoutRoom, plus the
        // collect callback above.
        TfrmSfTf::open(dm, prompt, files, parent, {room.id, room.code, room.office}, collect);
    };
    openers.reserve = [&dm, &prompt, parent](const RoomContext& room) {
        Tfrm_df::open(dm, prompt, room, parent);
    };
    openers.editTenant = [&dm, &prompt, parent](const RoomContext& room) {
        TfrmHdh::open(dm, prompt, parent, room);
    };
    openers.changeTenant = [&dm, &prompt, &files, parent](const RoomContext& room) {
        TfrmHzh::open(dm, prompt, files, parent, room);
    };
    openers.swapRoom = [&dm, &prompt, parent](const RoomContext& room) {
        TfrmHf1::open(dm, prompt, room, parent);
    };
    openers.settle = [&dm, &prompt, &files, parent](const RoomContext& room) {
        settleAndCollect(dm, prompt, files, parent, room);
    };
    openers.supplementaryFee = [&dm, &prompt, &files, parent](const RoomContext& room) {
        TfrmBfy1::open(dm, prompt, files, parent, room.id);
    };
    return openers;
}
