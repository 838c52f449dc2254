#pragma once

#include "demo_random.h"

#include <QString>

namespace demo {

// A made-up tenant: a Chinese name, a mobile number and an identity-card
// number whose check character and birth date are right, so the client form's
// own fill-in (native place, birth date, sex) works on it.
struct Person {
    QString name;
    QString phone;
    QString idNumber;
    QString bankAccount; // empty for most: they pay in cash
};

Person makePerson(Random& random);

} // namespace demo
