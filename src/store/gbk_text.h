#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Text in the GBK code page, for the rules that count or look at its bytes.
namespace gbk {

QByteArray encode(const QString& text);
// Bytes the text takes in GBK (a Chinese character counts 2).
int byteLength(const QString& text);
// Upper-case pinyin initial of a GB2312 character, or 0 when it has none.
char pinyinInitial(QChar c);

} // namespace gbk
