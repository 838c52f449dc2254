#pragma once

#include <QString>

// The data folder holds tenants' names, identity numbers and the operators'
// password hashes: only the user who runs the program may read it.

// Every file and folder this process creates from now on is private
// (owner only), whatever the user's umask says.
void createPrivateFilesFromNowOn();

// Owner-only permissions for one file (0600) or folder (0700).
void makePrivate(const QString& path);

// The data folder 0700 and the files the program keeps there 0600: the
// databases and their logs, the ini files, kept databases, and the contents
// of logs/, backup/, export/ and image/. Files left by older versions or
// written under a looser umask are tightened too. Other files (a portable
// install keeps the program here) are left alone.
void makeDataFolderPrivate(const QString& folder);
