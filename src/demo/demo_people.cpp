/*
 * Builds made-up people from fixed lists, drawing every value from the caller's seeded Random. A
 * name is a surname plus one or two given-name characters, and a phone number is a listed prefix
 * plus eight digits. The identity number is a listed district, a birth date and three digits,
 * followed by its computed check character. About one person in five also gets a bank account.
 * Each call makes its draws in a fixed order, so a seed always yields the same sequence of people.
 */
#include "demo_people.h"

#include "util/id_card.h"

#include <QDate>

namespace demo {

namespace {

const std::vector<QString>& surnames() {
    static const std::vector<QString> all = {
        "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
        "胡", "郭", "何", "林", "罗", "高", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
        "邓", "曹", "彭", "曾", "肖", "田", "董", "潘", "袁", "蔡", "蒋", "余", "于", "杜",
        "叶", "程", "魏", "苏", "吕", "丁", "任", "卢", "姚", "沈", "钟", "姜", "崔", "欧阳"};
    return all;
}

const std::vector<QString>& givenNameCharacters() {
    static const std::vector<QString> all = {
        "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟",
        "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "建", "文", "辉", "玲",
        "鑫", "宇", "浩", "婷", "雪", "琳", "晨", "欣", "思", "嘉", "子", "怡", "俊", "博",
        "昊", "然", "梓", "睿", "佳", "一", "航", "凯", "志", "海", "波", "红", "春", "燕"};
    return all;
}

// Districts whose codes the region table knows, so the native place fills in.
const std::vector<QString>& regions() {
    static const std::vector<QString> all = {"110101", "110105", "310104", "310115", "320102",
                                             "330106", "340104", "350203", "360102", "370102",
                                             "410105", "420106", "430104", "440106", "440305",
                                             "450103", "500103", "510104", "610113", "130102"};
    return all;
}

const std::vector<QString>& mobilePrefixes() {
    static const std::vector<QString> all = {"130", "131", "135", "136", "137", "138", "139",
                                             "150", "151", "152", "158", "159", "177", "180",
                                             "181", "186", "187", "188", "189", "199"};
    return all;
}

// Each character is '0' plus a draw from 0 to 9. A count of zero gives an empty string.
QString digits(Random& random, int count) {
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + random.between(0, 9));
    return out;
}

QString idNumber(Random& random) {
    // The offset is at most 365*37 = 13505 days. Leap days are not counted, so the latest birth
    // date falls a few days before 2002 rather than on its first day.
    const QDate birth = QDate(1965, 1, 1).addDays(random.between(0, 365 * 37));
    // A 6-character district, an 8-digit date and 3 digits make the 17 characters the check
    // character is computed from. With that character the number has 18 characters.
    const QString first17 =
        random.pick(regions()) + birth.toString(QStringLiteral("yyyyMMdd")) + digits(random, 3);
    return first17 + util::idCheckCharacter(first17);
}

} // namespace

Person makePerson(Random& random) {
    Person p;
    // The draws happen in this order: surname, first given character, the chance draw, then a
    // second character only when the chance succeeds. Reordering them changes every person a seed
    // produces.
    p.name = random.pick(surnames()) + random.pick(givenNameCharacters());
    // About 70% of names get a second given character, making them three characters long for a
    // one-character surname.
    if (random.chance(0.7))
        p.name += random.pick(givenNameCharacters());
    p.phone = random.pick(mobilePrefixes()) + digits(random, 8);
    p.idNumber = idNumber(random);
    // About 20% get a 19-digit account, the fixed 4-digit prefix plus 15 random digits. All others
    // keep an empty bankAccount.
    if (random.chance(0.2))
        p.bankAccount = QStringLiteral("6222") + digits(random, 15);
    return p;
}

} // namespace demo
