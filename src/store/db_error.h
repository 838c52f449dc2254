#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>

// A statement that failed: its SQL, the values bound to it and the engine's
// message. The kind lets callers react without knowing the engine's codes.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Busy,       // locked by another connection past the busy time-out
        Corrupt,    // not a database of ours, or damaged
        Constraint, // a unique, not-null or check rule refused the change
        Injected    // the test-only fault switch
    };

    DbError(QString message, QString sql = {}, QVariantList values = {}, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), message_(std::move(message)),
          sql_(std::move(sql)), values_(std::move(values)), kind_(kind) {}
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const QVariantList& values() const { return values_; }
    Kind kind() const { return kind_; }

private:
    QString message_;
    QString sql_;
    QVariantList values_;
    Kind kind_;
};
