#include "tenancy_openers.h"

TfrmFw::Openers tenancyOpeners(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    Q_UNUSED(dm);
    Q_UNUSED(prompt);
    Q_UNUSED(files);
    Q_UNUSED(parent);
    TfrmFw::Openers openers;
    return openers;
}
