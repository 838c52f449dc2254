#include "tenancy_openers.h"

#include "checkin_window.h"
#include "reservation_window.h"
#include "room_swap_window.h"

TfrmFw::Openers tenancyOpeners(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    Q_UNUSED(files);
    TfrmFw::Openers openers;
    openers.checkIn = [&dm, &prompt, parent](const RoomContext& room) {
        TfrmRz::open(dm, prompt, room, parent);
    };
    openers.reserve = [&dm, &prompt, parent](const RoomContext& room) {
        Tfrm_df::open(dm, prompt, room, parent);
    };
    openers.swapRoom = [&dm, &prompt, parent](const RoomContext& room) {
        TfrmHf1::open(dm, prompt, room, parent);
    };
    return openers;
}
