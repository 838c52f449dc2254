#include "tenancy_openers.h"

#include "checkout_window.h"

TfrmFw::Openers tenancyOpeners(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmFw::Openers openers;
    openers.checkOut = [&dm, &prompt, &files, parent](const RoomContext& room) {
        TfrmSfTf::open(dm, prompt, files, parent, {room.id, room.code, room.office});
    };
    return openers;
}
