#pragma once

#include <QString>
#include <optional>

class Database;

enum class DocKind {
    Reservation = 1,  // Djd
    OtherIncome,      // Srd
    OtherExpense,     // Zcd
    Checkin,          // Rzd
    Checkout,         // Tfd
    SupplementaryFee, // Bfd
    Charge,           // Sfd
};

QString docPrefix(DocKind kind);

struct DocNumber {
    std::optional<QString> number; // none: the caller keeps its field's value
    QString error;                 // set when the last number's digits are not a number
};

// The number after the last one issued for the kind (the row with the
// greatest id and a non-empty dj_h). Call it inside the writing transaction.
DocNumber nextDocNumber(Database& db, DocKind kind);

// The rule on its own, for a known last number (empty: none issued yet).
DocNumber docNumberAfter(const QString& last, const QString& prefix);
