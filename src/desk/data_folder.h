#pragma once

#include <QString>

// Where the database, ini files, images, exports and logs live:
// $LUANQISHE_HOME when set; else the executable's folder when it is writable
// and holds fw.db (a portable install); else the platform's app-data folder.
QString resolveDataFolder();
