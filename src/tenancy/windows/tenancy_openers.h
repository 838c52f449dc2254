#pragma once

#include "room_window.h"

class FileDialogs;
class Prompt;
class QWidget;
class TDM;

// The tenancy windows as the room form opens them for its current room:
// check-in, check-out, reservation, tenant edit and change, room swap.
TfrmFw::Openers tenancyOpeners(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);
