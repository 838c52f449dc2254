#include "tenancy_openers.h"

#include "tenant_windows.h"

TfrmFw::Openers tenancyOpeners(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmFw::Openers openers;
    openers.editTenant = [&dm, &prompt, parent](const RoomContext& room) {
        TfrmHdh::open(dm, prompt, parent, room);
    };
    openers.changeTenant = [&dm, &prompt, &files, parent](const RoomContext& room) {
        TfrmHzh::open(dm, prompt, files, parent, room);
    };
    return openers;
}
