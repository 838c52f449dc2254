#include "sms_windows_common.h"

#include "db_error.h"
#include "prompt.h"
#include "tdm.h"
#include "util/ini_file.h"

#include <QPushButton>

QString bulkAccountIni(const TDM& dm) {
    return dm.filePath(QStringLiteral("hqmrb_mf_dx.ini"));
}

QString singleAccountIni(const TDM& dm) {
    return dm.filePath(QStringLiteral("dx.ini"));
}

QPushButton* smsButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QString smsText(const TDM& dm, const char* key) {
    return util::readIni(dm.fieldsIni(), QStringLiteral("Ffield"), QLatin1String(key));
}

void showDbFailure(Prompt& prompt, const DbError& e) {
    prompt.warning(QStringLiteral("数据库操作失败：") + e.message());
}
