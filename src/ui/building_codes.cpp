/*
 * Reads the building codes from the baseinfo rows with flag 16, ordered by expand4, and skips rows
 * whose code is empty.
 */
#include "building_codes.h"

#include "database.h"

QStringList buildingCodes(Database& db) {
    QStringList codes;
    for (const Row& r : db.select(
             QStringLiteral("select flag,expand4 from baseinfo where flag=16 order by expand4")))
        if (const QString code = r.text("expand4"); !code.isEmpty())
            codes << code;
    return codes;
}
