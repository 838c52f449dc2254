#pragma once

#include "db_error.h"
#include "outcome.h"

#include <QString>

// The one way a database failure reaches the user. A service catches DbError
// at its edge (the store has already logged it) and returns one of these; a
// window that reads the database itself catches and shows one with
// Prompt::show. No other code builds these texts.

// A write whose transaction was rolled back: nothing of it was saved.
inline Outcome dbWriteFailure(const DbError& e) {
    return Outcome::failure(QStringLiteral("数据库操作失败，数据没有保存：") + e.message());
}

// A read (a list, a search), or anything else where nothing was being saved.
inline Outcome dbReadFailure(const QString& reason) {
    return Outcome::failure(QStringLiteral("数据库操作失败：") + reason);
}

inline Outcome dbReadFailure(const DbError& e) {
    return dbReadFailure(e.message());
}
