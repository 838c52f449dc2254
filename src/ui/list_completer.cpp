/*
 * Attaches a completer to a line edit, and on each edit by the user refills its model with the
 * entries the filter keeps for the typed text, then pops it up. The two factories pick a filter
 * from lookups; the constructor takes any filter.
 */
#include "list_completer.h"

#include "lookups.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

// Parented to the edit, so it is deleted along with it.
ListCompleter::ListCompleter(QLineEdit* edit, QStringList entries, Filter filter)
    : QObject(edit), edit_(edit), entries_(std::move(entries)), filter_(std::move(filter)),
      model_(new QStringListModel(this)), completer_(new QCompleter(model_, this)) {
    // Unfiltered mode shows the model as it is, since the filter has already chosen the entries.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setMaxVisibleItems(12);
    edit->setCompleter(completer_);
    // textEdited, not textChanged, so text set by code or by choosing a completion does not reopen
    // the list.
    connect(edit, &QLineEdit::textEdited, this, &ListCompleter::update);
}

ListCompleter* ListCompleter::containing(QLineEdit* edit, QStringList entries) {
    return new ListCompleter(edit, std::move(entries), &lookups::filterByText);
}

ListCompleter* ListCompleter::byInitials(QLineEdit* edit, QStringList entries) {
    return new ListCompleter(edit, std::move(entries), &lookups::filterByInitials);
}

void ListCompleter::update(const QString& typed) {
    if (typed.isEmpty()) {
        // Clearing the box empties the list and shows no popup.
        model_->setStringList({});
        return;
    }
    model_->setStringList(filter_(entries_, typed));
    completer_->complete();
}
