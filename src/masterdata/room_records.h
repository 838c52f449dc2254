#pragma once

#include "money.h"
#include "outcome.h"
#include "row.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <span>

class Clock;
class Database;
struct Session;

struct RoomSaved {
    Outcome outcome;
    qint64 id = 0; // the room written
};

// The room record of the room form: how a new room starts, the checks and
// code rules of save, the carrying of a changed code into every record that
// names the room by it, and delete. Every write runs in one transaction.
class RoomRecords {
public:
    inline static const QString kCaption = QStringLiteral("房屋信息");
    inline static const QString kNothingToEdit = QStringLiteral("没有需要编辑的房屋信息!");
    inline static const QString kInternalCodeTaken =
        QStringLiteral("内部编码已经存在,请输入其他编码!");
    inline static const QString kCodeTaken = QStringLiteral("房屋信息已经存在,请输入其他房屋信息");
    inline static const QString kRentedNoDelete =
        QStringLiteral("该房屋已经租出，不能删除，请先进行退房处理，再进行删除！");
    inline static const QString kDeleteQuestion = QStringLiteral("是否要删除该房屋信息");

    RoomRecords(Database& db, const Clock& clock) : db_(db), clock_(clock) {}

    // The values a new room starts with; company is cs.comp.
    static QVariantMap newRoom(const Session& s, const QString& company);
    // The code as stored: a number without "#" gets the building in front.
    static QString storedCode(const QString& building, const QString& typed);
    // The room number alone: what follows the first "#", or the whole code.
    static QString roomNumber(const QString& code);

    // The room's deposit total (expand4, kept as text): the sum of its deposits.
    static QString depositTotal(std::span<const Money> deposits);

    // The check box column of equipment i (1..20); its quantity is sbsl<i>.
    static QString equipmentColumn(int i);

    std::optional<Row> find(qint64 id);
    Outcome mayEdit(const Session& s, std::optional<qint64> id);
    // id 0 saves a new room. values holds the input box's columns.
    RoomSaved save(const Session& s, qint64 id, QVariantMap values);
    // A refusal, or success: the window asks kDeleteQuestion and calls remove().
    Outcome checkDelete(const Session& s, qint64 id);
    Outcome remove(const Session& s, qint64 id);

private:
    Outcome checkInternalCode(const QString& dxze, const std::optional<Row>& stored);
    void carryCode(const QString& oldCode, const QString& newCode);
    QString roomTypeText(const QVariant& typeId);

    Database& db_;
    const Clock& clock_;
};
