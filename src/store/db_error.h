#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>

// A statement that failed: its SQL, the values bound to it and the driver's message.
class DbError : public std::runtime_error {
public:
    DbError(QString message, QString sql = {}, QVariantList values = {})
        : std::runtime_error(message.toStdString()), message_(std::move(message)),
          sql_(std::move(sql)), values_(std::move(values)) {}
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const QVariantList& values() const { return values_; }

private:
    QString message_;
    QString sql_;
    QVariantList values_;
};
