/*
 * Carries out the baseinfo editor's commands: search, keeping the field editors in step with the
 * grid, add, edit, save, cancel, delete, deposit offset, audit, print and room picking. Each
 * command asks Tclass_ctr_Baseinfo first; if it refuses, the command shows the Outcome through the
 * prompt and stops. When a command succeeds it switches the form's edit mode and runs the list
 * query again. editingId_ carries the record from add() or edit() into save(), with 0 meaning a
 * new record. showCurrentRow() does nothing while the form is editing, so a refresh during an edit
 * keeps what the user has typed.
 */
#include "baseinfo_window.h"

#include "clock.h"
#include "data_grid.h"
#include "date_edit.h"
#include "grid_reload.h"
#include "guards.h"
#include "number_edit.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "tdm.h"

#include <QComboBox>
#include <QLineEdit>

using namespace baseinfo;
using namespace baseinfo_pages;

namespace {
const QString kNothingToPrint = QStringLiteral("没有数据打印");
} // namespace

// Reads only the search boxes this page built; a null box leaves its field at the BaseinfoSearch
// default. The document number comes from Options, not from a box, so the journal lookup stays
// limited to that document on every refresh.
BaseinfoSearch TfrmBaseinfo::search() const {
    BaseinfoSearch s;
    if (searchRoom_)
        s.room = searchRoom_->text().trimmed();
    if (searchName_)
        s.name = searchName_->text().trimmed();
    if (searchFrom_)
        s.from = searchFrom_->value();
    if (searchTo_)
        s.to = searchTo_->value();
    s.documentNumber = options_.documentNumber;
    return s;
}

// ctr_ builds the query from code_, so the grid lists only the current kind of record. After the
// reload, the fields follow whichever row is now current.
void TfrmBaseinfo::refresh() {
    const BaseinfoQuery q = ctr_.listQuery(code_, search());
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
    showCurrentRow();
}

qint64 TfrmBaseinfo::currentId() const {
    return currentRowId(*grid_, *model_);
}

// A row of -1 (empty grid or no selection) clears the editors. The early return while editing
// keeps typed values through a refresh.
void TfrmBaseinfo::showCurrentRow() {
    if (form_->editing())
        return;
    const int row = grid_->currentSourceRow();
    if (row < 0)
        fields_.clear();
    else
        fields_.load(model_->row(row));
}

// The model may fetch rows lazily, and the saved row can lie past the part already fetched, so
// every row is fetched first. If no id matches, the selection stays where it was.
void TfrmBaseinfo::select(qint64 id) {
    while (model_->canFetchMore())
        model_->fetchMore();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->row(row).integer(QStringLiteral("id")) == id) {
            grid_->selectSourceRow(row);
            break;
        }
    showCurrentRow();
}

// Called before add and edit so that types added elsewhere show up. Every Type field's editor is
// treated as a QComboBox: each item has the type's name as its text and its id as its data. Index
// -1 leaves nothing chosen until a loaded row or the user sets it.
void TfrmBaseinfo::reloadTypes() {
    for (const Field& field : page_.fields) {
        if (field.kind != FieldKind::Type)
            continue;
        auto* box = qobject_cast<QComboBox*>(fields_.editor(field.column));
        box->clear();
        for (const auto& [id, name] : ctr_.typeChoices(field.typeFlag))
            box->addItem(name, id);
        box->setCurrentIndex(-1);
    }
}

void TfrmBaseinfo::focusField(const QString& column) {
    if (QWidget* w = fields_.editor(column); w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// Checks the NumberEdit fields in page order and stops at the first invalid one. It warns with
// that field's message and focuses it, so save() returns and the form stays in edit mode.
bool TfrmBaseinfo::amountsAreNumbers() {
    for (const Field& field : page_.fields) {
        auto* amount = qobject_cast<NumberEdit*>(fields_.editor(field.column));
        if (!amount)
            continue;
        if (const Outcome valid = amount->validity(); !valid) {
            prompt_.warning(valid.message);
            amount->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

// The fields are cleared before newRow is loaded, so no column outside the new row keeps the
// previous record's value. An editingId_ of 0 makes save() insert. A new building may still choose
// its code, so expand4 is enabled here.
void TfrmBaseinfo::add() {
    reloadTypes();
    fields_.clear();
    fields_.load(ctr_.newRow(dm_.session(), code_));
    editingId_ = 0;
    if (QWidget* buildingCode = fields_.editor(QStringLiteral("expand4")))
        buildingCode->setEnabled(true);
    form_->enterEdit();
    focusField(page_.focusOnAdd);
}

// mayEdit is checked before any editor changes, so a refusal leaves the window browsing the same
// row. The values come from ctr_.find rather than from the grid row. On building pages the focus
// then moves on to tp1.
void TfrmBaseinfo::edit() {
    const qint64 id = currentId();
    if (const Outcome o = ctr_.mayEdit(dm_.session(), code_, id); !o) {
        prompt_.show(o);
        return;
    }
    reloadTypes();
    if (const std::optional<Row> row = ctr_.find(code_, id))
        fields_.load(*row);
    editingId_ = id;
    // A building's code never changes once saved.
    if (QWidget* buildingCode = fields_.editor(QStringLiteral("expand4")))
        buildingCode->setEnabled(false);
    form_->enterEdit();
    focusField(page_.focusOnAdd);
    if (code_ == Building)
        focusField(QStringLiteral("tp1"));
}

// On failure the form stays in edit mode so the user can correct the fields. leaveEdit comes
// before refresh and select, because showCurrentRow skips loading while editing; the saved row is
// then selected and shown.
void TfrmBaseinfo::save() {
    if (!amountsAreNumbers())
        return;
    const BaseinfoSaved saved = ctr_.save(dm_.session(), code_, {editingId_, fields_.values()});
    if (!saved.outcome) {
        prompt_.show(saved.outcome);
        return;
    }
    lastSaved_ = saved.id;
    form_->leaveEdit();
    refresh();
    select(saved.id);
}

// Leaving edit mode first lets showCurrentRow load the current row again, which discards the typed
// values.
void TfrmBaseinfo::cancel() {
    form_->leaveEdit();
    showCurrentRow();
}

// The order is: permission and dependency check, then confirmation, then the delete. Its Outcome
// is shown whether it succeeded or failed, and the list is reloaded in either case.
void TfrmBaseinfo::remove() {
    const qint64 id = currentId();
    if (const Outcome o = ctr_.checkDelete(dm_.session(), code_, id); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(Tclass_ctr_Baseinfo::deleteQuestion(code_)))
        return;
    prompt_.show(ctr_.remove(dm_.session(), code_, id));
    refresh();
}

// Follows the same order as remove(), but the check and the offset take only the row id, not the
// page's code.
void TfrmBaseinfo::offsetDeposit() {
    const qint64 id = currentId();
    if (const Outcome o = ctr_.checkOffset(dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(Tclass_ctr_Baseinfo::kOffsetQuestion))
        return;
    prompt_.show(ctr_.offsetDeposit(dm_.session(), id));
    refresh();
}

// mark true audits the row and false cancels the audit. The same id is selected again after the
// refresh so the cursor stays on the row just changed.
void TfrmBaseinfo::auditRow(bool mark) {
    const qint64 id = currentId();
    prompt_.show(mark ? ctr_.audit(dm_.session(), code_, id)
                      : ctr_.cancelAudit(dm_.session(), code_, id));
    refresh();
    select(id);
}

// With no print hook, the user is told only when no row is current; otherwise nothing happens.
// With a hook, it is called with this kind's flag only when a row is current.
void TfrmBaseinfo::print() {
    const qint64 id = currentId();
    if (!options_.print) {
        if (id == 0)
            prompt_.info(kNothingToPrint);
        return;
    }
    if (id != 0)
        options_.print(kind_.flag, id);
}

// With no chooser set, or when nothing is chosen, the fields stay as they are. Otherwise the
// room's code, its id (bm_id) and its office value (expand30) are written in. The room's current
// client goes into expand3 when the page has that editor.
void TfrmBaseinfo::pickRoom() {
    const std::optional<RoomContext> room = chooseRoom_ ? chooseRoom_() : std::nullopt;
    if (!room)
        return;
    qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("code")))->setText(room->code);
    fields_.setHidden(QStringLiteral("bm_id"), room->id);
    fields_.setHidden(QStringLiteral("expand30"), room->office);
    if (auto* client = qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("expand3"))))
        client->setText(ctr_.currentClientOfRoom(room->code));
}

void TfrmBaseinfo::exportGrid() {
    grid_->requestExport();
}
