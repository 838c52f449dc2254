#pragma once

#include "db_error.h"
#include "outcome.h"

namespace tenancy {

// What a window shows when a confirmation's transaction was rolled back.
inline Outcome writeFailure(const DbError& e) {
    return Outcome::failure(QStringLiteral("数据库操作失败，数据没有保存：") + e.message());
}

} // namespace tenancy
