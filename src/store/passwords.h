#pragma once

#include <QString>

// Operator passwords are kept as argon2id hashes. A database carried over from
// elsewhere may still hold plain text; such a password is accepted once and
// the caller re-hashes it.
namespace passwords {

QString hash(const QString& plain);
bool isHash(const QString& stored);
// True when the typed password matches what is stored (a hash, plain text,
// or nothing, which matches the empty password).
bool matches(const QString& stored, const QString& typed);

} // namespace passwords
