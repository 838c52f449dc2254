// Two copies of the program on one database: what one copy writes between
// the other's check and its write must not slip through.
#include "baseinfo_fixture.h"

#include <functional>

using namespace baseinfo;

namespace {

// Runs `action` once, when `db` is about to run its first statement that
// begins with `prefix`: the moment another copy could act.
class BeforeStatement {
public:
    BeforeStatement(Database& db, QString prefix, std::function<void()> action) : db_(db) {
        db_.setStatementObserver([this, prefix, action](const QString& sql) {
            if (!fired_ && sql.startsWith(prefix, Qt::CaseInsensitive)) {
                fired_ = true;
                action();
            }
        });
    }
    ~BeforeStatement() { db_.setStatementObserver({}); }

private:
    Database& db_;
    bool fired_ = false;
};

struct RaceTest : BaseinfoTest {
    std::unique_ptr<Database> other = data.openDb(); // the second copy
    bool otherWrote = false;

    // The second copy does not wait for the first one's write.
    void SetUp() override {
        other->exec(onPostgres() ? "set lock_timeout='50ms'" : "PRAGMA busy_timeout=0");
    }
    // The second copy audits the row as 李四 (it has already seen it unaudited).
    void otherAudits(qint64 id) {
        try {
            other->exec("update baseinfo set js_man='李四' where id=?", {id});
            otherWrote = true;
        } catch (const DbError&) {
        }
    }
};

} // namespace

TEST_F(RaceTest, TwoCopiesCannotBothAuditARow) {
    const qint64 id =
        saved(admin, OtherIncome, {{"code", "A栋#101"}, {"main_tree", 1}, {"expand12", 100}});
    BeforeStatement hook(*db, "update baseinfo", [&] { otherAudits(id); });
    const Outcome mine = ctr.audit(in(admin, OtherIncome), OtherIncome, id);
    EXPECT_FALSE(mine.ok && otherWrote) << "both copies audited the row";
}

TEST_F(RaceTest, ARowAuditedMeanwhileIsNotDeleted) {
    const qint64 id =
        saved(admin, OtherIncome, {{"code", "A栋#101"}, {"main_tree", 1}, {"expand12", 100}});
    BeforeStatement hook(*db, "begin", [&] { otherAudits(id); });
    const Outcome deleted = ctr.remove(in(admin, OtherIncome), OtherIncome, id);
    EXPECT_FALSE(deleted.ok && otherWrote) << "a row audited by another was deleted";
    EXPECT_TRUE(otherWrote); // the hook did act
}
