#pragma once

#include "records.h"
#include "row.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Database;

namespace billing {

// The reads of the billing routines, each a statement prepared once and run
// again with new values for every room. A batch of rooms can be read ahead in
// a few set-wise statements; its rooms are then answered from memory.
class BillingReads {
public:
    explicit BillingReads(Database& db);
    ~BillingReads();
    BillingReads(const BillingReads&) = delete;
    BillingReads& operator=(const BillingReads&) = delete;

    // Reads tenancy, room, check-in readings, client and paid bills of these
    // rooms at once; they are answered from what was read until the next
    // readAhead, so call it where those rows do not change. Rooms outside the
    // batch are still read one by one.
    void readAhead(const std::vector<qint64>& roomIds);

    // The current tenancy of a room (tenancyColumns()).
    std::optional<Row> tenancy(qint64 roomId);
    // The baseinfo row of a room with its rates (roomRatesColumns()).
    std::optional<Row> room(qint64 roomId);
    // The rent ladder of a room (roomStepsColumns()).
    std::optional<Row> roomSteps(qint64 roomId);
    // The current tenancy's check-in readings with the room's balance.
    std::optional<PrefillBase> prefillBase(qint64 roomId);
    // A client (baseinfo, flag 2).
    std::optional<Row> client(qint64 clientId);
    // The latest paid bill of a room and client, by settlement month.
    std::optional<Row> lastPaidBill(qint64 roomId, const QString& clientName);

private:
    class Statement;
    struct Batch;
    Database& db_;
    std::unique_ptr<Batch> batch_;
    std::unique_ptr<Statement> tenancy_;
    std::unique_ptr<Statement> room_;
    std::unique_ptr<Statement> roomSteps_;
    std::unique_ptr<Statement> prefillBase_;
    std::unique_ptr<Statement> client_;
    std::unique_ptr<Statement> lastPaidBill_;
};

} // namespace billing
