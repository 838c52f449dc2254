#pragma once

#include "outcome.h"

#include <QString>

class FolderLock;

// What every run (the program, a writing command of the command-line tool)
// does before it touches a data folder: creates it when missing, takes the
// folder lock, removes the temporary files of killed runs and makes the
// folder and its files private. The failure is the message for the user.
Outcome claimDataFolder(FolderLock& lock, const QString& folder);
