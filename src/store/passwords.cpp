/*
 * Hashes operator passwords into libsodium's crypto_pwhash string format and checks typed
 * passwords against either such a hash or legacy plain text. libsodium is initialised lazily,
 * once, before it is first used.
 */
#include "passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace passwords {

namespace {
void ensureSodium() {
    // The function-local static runs sodium_init once per process. A failure is remembered, so
    // every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hash(const QString& plain) {
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login waits a fraction of a second, not more.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The encoded hash is ASCII text, so converting it from Latin-1 keeps it intact.
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

bool matches(const QString& stored, const QString& typed) {
    // Anything not starting with $argon2 is compared as plain text, so an empty stored value
    // matches only an empty password.
    if (!isHash(stored))
        return stored == typed;
    ensureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace passwords
