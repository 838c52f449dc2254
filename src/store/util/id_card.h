#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace util {

// What the check reads out of an identity-card number.
struct TIDNumInfo {
    std::uint8_t lengthKind = 0; // 0 = 15-digit number, 1 = 18-digit number
    QString regionCode;          // the first six characters
    QString regionName;          // filled by RegionTable::lookup
    QDate birthDate;
    std::uint8_t sex = 0;        // 1 male, 2 female, 0 not set
    std::uint8_t checkState = 0; // 2 when the check character was verified

    bool operator==(const TIDNumInfo&) const = default;
};

// Checks a 15- or 18-character identity-card number (digits, the last of 18
// may be X or x; the birth date must exist; an 18-character number must carry
// the right check character) and reads it into info. On false info is empty.
bool checkIdNumber(const QString& number, TIDNumInfo& info);

// The check character of the first 17 digits, '0'..'9' or 'X'.
QChar idCheckCharacter(QStringView first17);

} // namespace util
