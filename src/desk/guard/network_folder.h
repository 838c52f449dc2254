#pragma once

#include <QString>

// SQLite's file locking cannot be trusted on a network share: two desks may
// both write and damage the database. The program then says so and points
// to the database server.
namespace network_folder {

// Whether a Linux file-system type (statfs f_type) is a network share.
bool isNetworkType(qint64 fileSystemType);

// The warning for a data folder on a network share, or the empty text.
QString warning(const QString& folder);

} // namespace network_folder
