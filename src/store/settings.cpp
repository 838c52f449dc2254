#include "settings.h"

QString FieldNames::builtInMeter(int i) {
    static const char* names[] = {"热水", "冷水", "电", "煤气"};
    return (i >= 0 && i < 4) ? QString::fromUtf8(names[i]) : QString();
}

QString FieldNames::builtInFee(int i) {
    if (i == 0)
        return QStringLiteral("电视费");
    if (i == 1)
        return QStringLiteral("其它费");
    // Numbered: six columns or boxes all called "自定义费" could not be told apart.
    return (i >= 2 && i < 8) ? QStringLiteral("自定义费%1").arg(i - 1) : QString();
}
