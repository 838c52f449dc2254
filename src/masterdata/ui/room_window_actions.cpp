/*
 * The room form's actions: the search and reload of the list, keeping the boxes in step with the
 * current row, adding, editing, saving and deleting rooms, and handing a room to other functions'
 * windows. RoomRecords checks rights and writes the rows, while the form's editing state decides
 * whether a row change may overwrite the boxes. A save lays typedValues() over newRoomValues_,
 * then reloads the list and finds the saved id again. The room actions check, each as it needs, a
 * session right, a current row and whether the room is let (expand10) before calling an opener,
 * and afterwards reload the list and go back to the same room.
 */
#include "room_window.h"

#include "baseinfo_window.h"
#include "clock.h"
#include "data_grid.h"
#include "db_failure.h"
#include "function_codes.h"
#include "guards.h"
#include "lookups.h"
#include "number_edit.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "rent_steps_dialog.h"
#include "rent_steps_window.h"
#include "room_prints.h"
#include "room_tool_windows.h"
#include "tdm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Asked by mayDiscardTyping before typed values are thrown away.
const QString kDiscardQuestion = QStringLiteral("是否放弃正在输入的房屋信息?");

} // namespace

// Only the three search boxes, each trimmed, make up this filter.
RoomFilter TfrmFw::searchFilter() const {
    RoomFilter f;
    f.mode = RoomFilter::Mode::Search;
    f.room = searchRoom_->text().trimmed();
    f.internalCode = searchInternalCode_->text().trimmed();
    f.client = searchClient_->text().trimmed();
    return f;
}

// A read failure, whether returned as text or thrown, is shown but does not end the method: the
// cursor still goes to the first row if there is one, and the boxes follow it, or are cleared when
// the list is empty.
void TfrmFw::runQuery(const RoomFilter& filter) {
    try {
        const RoomQuery q = roomSelectionQuery(*dm_.db(), filter);
        if (const QString error = loadQuery(*dm_.db(), *model_, q.sql, q.values); !error.isEmpty())
            prompt_.show(dbReadFailure(error));
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    if (model_->rowCount() > 0)
        grid_->selectSourceRow(0);
    showCurrentRow();
}

// runQuery first puts the cursor on row 0; select then moves it to the room, and if the id is no
// longer listed the cursor stays on row 0.
void TfrmFw::reloadAndSelect(const RoomFilter& filter, qint64 id) {
    runQuery(filter);
    select(id);
}

// The grid reports the model's own row, so sorting in the grid does not change which record is
// read; a negative row means no current row.
std::optional<Row> TfrmFw::currentRow() const {
    const int row = grid_->currentSourceRow();
    if (row < 0)
        return std::nullopt;
    return model_->row(row);
}

// An id of 0 stands for "no room": remove, print, openSpecialMark and the callers of context()
// stop on it.
qint64 TfrmFw::currentId() const {
    const auto row = currentRow();
    return row ? row->integer(QStringLiteral("id")) : 0;
}

// A default-built RoomContext when no row is current.
RoomContext TfrmFw::context() const {
    const auto row = currentRow();
    return row ? RoomContext::fromRow(*row) : RoomContext{};
}

// While editing, the boxes hold the user's typing, so a row change or reload must not overwrite
// them. With no row, boxes and rent steps are cleared so nothing of an earlier room stays shown.
void TfrmFw::showCurrentRow() {
    if (form_->editing())
        return;
    const auto row = currentRow();
    if (!row) {
        fields_.clear();
        steps_ = {};
        return;
    }
    fields_.load(*row);
    steps_ = rent_steps::fromRow(*row);
}

// The model may load its rows in batches; fetching all of them first lets a room past the first
// batch be found. When no row has the id the cursor stays where it was.
void TfrmFw::select(qint64 id) {
    while (model_->canFetchMore())
        model_->fetchMore();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->row(row).integer(QStringLiteral("id")) == id) {
            grid_->selectSourceRow(row);
            break;
        }
    showCurrentRow();
}

// An empty number box counts as 0, as it does when the user leaves it.
bool TfrmFw::numbersAreNumbers() {
    // Every NumberEdit below this window is checked, including ones not currently shown.
    for (NumberEdit* box : findChildren<NumberEdit*>()) {
        // The blank box itself is set to "0", so typedValues and the saved row both see 0. The
        // first box that fails stops the check and takes the focus.
        if (box->text().trimmed().isEmpty())
            box->setText(QStringLiteral("0"));
        if (!box->holdsNumber()) {
            prompt_.warning(guards::kNotANumber);
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

// The new room starts from the defaults RoomRecords::newRoom gives for the session and company
// setting; the boxes show those they have, and newRoomValues_ keeps them all for the save.
// editingId_ 0 marks the save as an insert. valuesAtStart_ is taken after loading and entering
// edit, so Esc with nothing typed asks no question.
void TfrmFw::add() {
    reloadChoices();
    newRoomValues_ = RoomRecords::newRoom(dm_.session(), dm_.settings().cs.comp);
    fields_.clear();
    fields_.load(newRoomValues_);
    building_->setCurrentIndex(-1);
    roomType_->setCurrentIndex(-1);
    steps_ = {};
    editingId_ = 0;
    form_->enterEdit();
    valuesAtStart_ = typedValues();
    if (QWidget* code = fields_.editor(QStringLiteral("code")))
        code->setFocus(Qt::OtherFocusReason);
}

// mayEdit gets no id when no row is current, leaving the refusal text to RoomRecords. The choice
// lists are reloaded with the current building and type chosen again, and newRoomValues_ is
// emptied so an edit writes the boxes and rent steps.
void TfrmFw::edit() {
    const qint64 id = currentId();
    if (const Outcome o = records_.mayEdit(dm_.session(), id ? std::optional(id) : std::nullopt);
        !o) {
        prompt_.show(o);
        return;
    }
    reloadChoices(building_->currentText(), roomType_->currentData());
    newRoomValues_.clear();
    editingId_ = id;
    form_->enterEdit();
    valuesAtStart_ = typedValues();
}

// insert overwrites keys, so a rent-step column replaces a box value of the same name.
QVariantMap TfrmFw::typedValues() const {
    QVariantMap values = fields_.values();
    values.insert(rent_steps::toValues(steps_));
    return values;
}

// Esc would throw away what was typed; asked only when something was.
bool TfrmFw::mayDiscardTyping() {
    // The question is asked only when the values differ from those taken when editing began.
    return typedValues() == valuesAtStart_ || prompt_.ask(kDiscardQuestion);
}

// Typed values override newRoomValues_. On a refusal the form stays in edit so nothing typed is
// lost. On success it leaves edit before the reload, so showCurrentRow loads the stored row, and
// the cursor goes to the id the save returns, which for a new room is its new id.
void TfrmFw::save() {
    if (!numbersAreNumbers())
        return;
    QVariantMap values = newRoomValues_;
    values.insert(typedValues());
    const RoomSaved saved = records_.save(dm_.session(), editingId_, values);
    if (!saved.outcome) {
        prompt_.show(saved.outcome);
        return;
    }
    form_->leaveEdit();
    reloadChoices();
    reloadAndSelect(searchFilter(), saved.id);
}

// Leaving edit first lets showCurrentRow put the stored values back over the typing.
void TfrmFw::cancel() {
    form_->leaveEdit();
    newRoomValues_.clear();
    showCurrentRow();
}

// checkDelete, the question and the delete run in that order; any refusal shows its text and
// stops. After a delete the list is queried again and the cursor goes to the first row.
void TfrmFw::remove() {
    const qint64 id = currentId();
    if (id == 0)
        return;
    if (const Outcome o = records_.checkDelete(dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(RoomRecords::kDeleteQuestion))
        return;
    if (const Outcome o = records_.remove(dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    runQuery(searchFilter());
}

// findText and findData give -1 for an entry that has gone, which leaves that box with nothing
// chosen.
void TfrmFw::reloadChoices(const QString& building, const QVariant& type) {
    reloadChoices();
    building_->setCurrentIndex(building_->findText(building));
    roomType_->setCurrentIndex(roomType_->findData(type));
}

// The name of the building just added is read by its id; on a read failure it stays empty and no
// building is chosen. buildingLeft then copies the building's kinds into the new-room values.
void TfrmFw::chooseAddedBuilding(qint64 id) {
    QString building;
    try {
        building = dm_.db()
                       ->scalar(QStringLiteral("select expand4 from baseinfo where flag=16 and "
                                               "id=?"),
                                {id})
                       .toString();
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    reloadChoices(building, roomType_->currentData());
    buildingLeft();
}

// The type box holds ids as item data, so the new id chooses the new type.
void TfrmFw::chooseAddedType(qint64 id) {
    reloadChoices(building_->currentText(), id);
}

// Stores the chosen building's rental kind, property kind and name in newRoomValues_, which the
// save writes under the typed values. On a read failure the kinds keep their earlier values, but
// the name is still stored.
void TfrmFw::buildingLeft() {
    const QString building = building_->currentText();
    try {
        newRoomValues_.insert(QStringLiteral("expand18"),
                              lookups::buildingRentalKind(*dm_.db(), building));
        newRoomValues_.insert(QStringLiteral("tp1"),
                              lookups::buildingPropertyKind(*dm_.db(), building));
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    newRoomValues_.insert(QStringLiteral("expand30"), building);
}

// Refused with no row or a room already let (expand10 true). After check-in the receivable date is
// refreshed for the room code and the whole list, not the search, is reloaded before returning to
// the room.
void TfrmFw::checkIn() {
    const auto row = currentRow();
    if (!row) {
        prompt_.warning(QStringLiteral("请选择房号!"));
        return;
    }
    if (row->boolean(QStringLiteral("expand10"))) {
        prompt_.warning(row->text(QStringLiteral("code")) + QStringLiteral("房号已出租,请核对!"));
        return;
    }
    if (!openers_.checkIn) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    const RoomContext room = context();
    openers_.checkIn(room);
    lookups::refreshReceivableDate(*dm_.db(), dm_.settings(), room.code);
    reloadAndSelect(RoomFilter::of(RoomFilter::Mode::All), room.id);
}

// The opposite test to checkIn: a room not yet let is refused. The reload keeps the current
// search.
void TfrmFw::checkOut() {
    const auto row = currentRow();
    if (!row) {
        prompt_.warning(QStringLiteral("请选择房号!"));
        return;
    }
    if (!row->boolean(QStringLiteral("expand10"))) {
        prompt_.warning(row->text(QStringLiteral("code")) + QStringLiteral("房号") +
                        QStringLiteral("还没出租，请核对!"));
        return;
    }
    if (!openers_.checkOut) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    const RoomContext room = context();
    openers_.checkOut(room);
    reloadAndSelect(searchFilter(), room.id);
}

// `opener` points to one of the Openers members, so several menu entries share these checks;
// passing &Openers::swapRoom calls openers_.swapRoom. An empty member gives the missing-function
// warning instead.
void TfrmFw::openForTenant(std::function<void(const RoomContext&)> Openers::*opener) {
    const auto row = currentRow();
    if (!row) {
        prompt_.warning(QStringLiteral("请选择!"));
        return;
    }
    if (!row->boolean(QStringLiteral("expand10"))) {
        prompt_.warning(row->text(QStringLiteral("code")) + QStringLiteral("还没出租，请核对!"));
        return;
    }
    if (!(openers_.*opener)) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    const RoomContext room = context();
    (openers_.*opener)(room);
    reloadAndSelect(searchFilter(), room.id);
}

// `kind` is cast to RoomPrint unchecked, so callers pass one of its values. With no report, the
// error text from prepareRoomPrint is shown.
void TfrmFw::print(int kind) {
    const qint64 id = currentId();
    if (id == 0)
        return;
    const PreparedReport prepared = prepareRoomPrint(dm_, static_cast<RoomPrint>(kind), id);
    if (!prepared.report) {
        prompt_.warning(prepared.error);
        return;
    }
    showPreview(dm_, *prepared.report, prompt_, files_, this);
}

// The dialog gets the monthly rent from the expand5 box, or an empty Money when that box is not a
// MoneyEdit. steps_ takes the dialog's steps however it closed, so what a cancel returns is the
// dialog's to decide.
void TfrmFw::editSteps() {
    auto* rentBox = qobject_cast<MoneyEdit*>(fields_.editor(QStringLiteral("expand5")));
    const Money rent = rentBox ? rentBox->money() : Money();
    Tfrmzj_dz dialog(dm_.clock(), prompt_, rent, steps_, this);
    dialog.exec();
    steps_ = dialog.steps();
}

// The id is taken before the window opens, since the reload afterwards moves the cursor to row 0
// first.
void TfrmFw::openStepList() {
    const qint64 id = currentId();
    Tfrmzjdz_edit window(dm_, prompt_, this);
    window.exec();
    reloadAndSelect(searchFilter(), id);
}

// Only an accepted batch reloads the choice lists and the list of all rooms.
void TfrmFw::openBatch() {
    TfrmPlfh window(dm_, prompt_, this);
    if (window.exec() == QDialog::Accepted) {
        reloadChoices();
        runQuery(RoomFilter::of(RoomFilter::Mode::All));
    }
}

// Needs the isby33 right. The receivable date is refreshed for the room code and the list reloaded
// however the window closed.
void TfrmFw::openForcedChange() {
    if (!dm_.session().has(QStringLiteral("isby33"))) {
        prompt_.warning(QStringLiteral("你没有房屋信息强行变更权力，不能进行操作！"));
        return;
    }
    const RoomContext room = context();
    TfrmYskbg window(dm_, prompt_, room.code, this);
    window.exec();
    lookups::refreshReceivableDate(*dm_.db(), dm_.settings(), room.code);
    reloadAndSelect(searchFilter(), room.id);
}

void TfrmFw::openSpecialMark() {
    const qint64 id = currentId();
    if (id == 0)
        return;
    Tfrmfw_tsbz window(dm_, prompt_, id, this);
    window.exec();
    reloadAndSelect(searchFilter(), id);
}

// Only an accepted window reloads; the room is found again by id, not by its code.
void TfrmFw::openRenumber() {
    const RoomContext room = context();
    if (room.id == 0)
        return;
    TfrmGgfh window(dm_, prompt_, room.code, this);
    if (window.exec() == QDialog::Accepted) {
        reloadChoices();
        reloadAndSelect(searchFilter(), room.id);
    }
}

// Needs the isby30 right and a current row; the room's letting state is not checked here.
void TfrmFw::reserve() {
    if (!dm_.session().has(QStringLiteral("isby30"))) {
        prompt_.warning(QStringLiteral("你没有订房权力，不能进行操作！"));
        return;
    }
    const RoomContext room = context();
    if (room.id == 0)
        return;
    if (!openers_.reserve) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    openers_.reserve(room);
    reloadAndSelect(searchFilter(), room.id);
}

// Uses the same isby30 right as reserve and opens the reservation records for the row's code and
// zkhname.
void TfrmFw::offsetReservationDeposit() {
    if (!dm_.session().has(QStringLiteral("isby30"))) {
        prompt_.warning(QStringLiteral("你没有订房权力，不能进行操作！"));
        return;
    }
    const auto row = currentRow();
    if (!row)
        return;
    TfrmBaseinfo::Options options;
    options.room = row->text(QStringLiteral("code"));
    options.name = row->text(QStringLiteral("zkhname"));
    // Reservations reach back over the years a deposit may wait for its offset.
    options.from = QDate(2010, 1, 1);
    openBaseinfoWindowFor(dm_, prompt_, this, functions::Reservation, std::move(options));
}

// Shared by settling and supplementary fees. The busy panel is centred over this window and
// repainted at once, before the opener takes the thread: a 1000×600 window and a 200×50 panel put
// it at (400, 275). It is hidden again once the opener returns.
void TfrmFw::openForLetRoom(std::function<void(const RoomContext&)> Openers::*opener,
                            const QString& refusal, QWidget* busy) {
    const auto row = currentRow();
    if (!row)
        return;
    if (!row->boolean(QStringLiteral("expand10"))) {
        prompt_.warning(row->text(QStringLiteral("code")) + refusal);
        return;
    }
    if (!(openers_.*opener)) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    const RoomContext room = context();
    if (busy) {
        busy->adjustSize();
        busy->move((width() - busy->width()) / 2, (height() - busy->height()) / 2);
        busy->show();
        busy->raise();
        busy->repaint();
    }
    (openers_.*opener)(room);
    if (busy)
        busy->hide();
    lookups::refreshReceivableDate(*dm_.db(), dm_.settings(), room.code);
    reloadAndSelect(searchFilter(), room.id);
}

// No right is checked here; settlingPanel_ is shown while the settle opener runs.
void TfrmFw::settleRoom() {
    openForLetRoom(&Openers::settle, QStringLiteral("房号还没出租，不能结算租金水电费用，请核对！"),
                   settlingPanel_);
}

// Needs the isby28 right; no busy panel is shown.
void TfrmFw::supplementaryFee() {
    if (!dm_.session().has(QStringLiteral("isby28"))) {
        prompt_.warning(QStringLiteral("你没有中途补交费用权力，不能进行操作！"));
        return;
    }
    openForLetRoom(&Openers::supplementaryFee,
                   QStringLiteral("房号还没出租，不能补交费用，请核对！"));
}

// Needs the audit right; the tenant name passed on is the row's zkhname.
void TfrmFw::showDetails() {
    if (!dm_.session().mayAudit()) {
        prompt_.warning(QStringLiteral("你没有对帐审核权力，不能进行操作！"));
        return;
    }
    const auto row = currentRow();
    if (!row)
        return;
    if (!openers_.details) {
        prompt_.warning(functions::kNoFunction);
        return;
    }
    openers_.details(context(), row->text(QStringLiteral("zkhname")));
}
