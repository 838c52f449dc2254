/*
 * Names deposit i from the settings, else from a built-in list; an index outside 0..3 gives an
 * empty text.
 */
#include "deposit_names.h"

QString depositName(const FieldNames& names, int i) {
    static const char* const builtIn[4] = {"房屋押金", "门卡押金", "设备押金", "其他押金"};
    if (i < 0 || i >= 4)
        return {};
    return names.deposit[i].isEmpty() ? QString::fromUtf8(builtIn[i]) : names.deposit[i];
}
