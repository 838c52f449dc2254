#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What a scripted test double saw that the test did not prepare for. Each
// failure is kept and handed to the handler at once, so a test can turn it
// into a test failure right where it happens.
class ScriptFailures {
public:
    void report(const QString& what);
    const QStringList& all() const { return failures_; }
    void setHandler(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }
    void clear() { failures_.clear(); }

private:
    QStringList failures_;
    std::function<void(const QString&)> handler_;
};
