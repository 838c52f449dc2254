#pragma once

#include <QString>

// What a service tells its window: success, or the exact message to show.
// A success may carry a message too ("审核成功！").
struct Outcome {
    bool ok = true;
    QString message;

    static Outcome success(QString message = {}) { return {true, std::move(message)}; }
    static Outcome failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};
