#pragma once

#include <QString>

namespace util {

// A helper's answer: the value, or the message the caller shows when it failed.
struct TextResult {
    QString value;
    QString error;

    bool ok() const { return error.isEmpty(); }
    static TextResult success(QString value) { return {std::move(value), {}}; }
    static TextResult failure(QString error) { return {{}, std::move(error)}; }
};

} // namespace util
