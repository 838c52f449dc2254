#include "tenancy_openers.h"

#include "checkin_window.h"
#include "checkout_window.h"
#include "collection_window.h"
#include "reservation_window.h"
#include "room_swap_window.h"
#include "tenant_windows.h"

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
    return openers;
}
