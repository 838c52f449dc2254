/*
 * Lays out a list window as a vertical stack: rows added before the grid, the grid in a horizontal
 * row that takes the spare height with boxes beside it, then rows added after. It gives the window
 * a RecordForm and registers the building strip and the grid as browse controls. finish wires the
 * cancel button and Enter navigation.
 */
#include "list_frame.h"

#include "building_strip.h"
#include "data_grid.h"
#include "enter_navigator.h"
#include "record_form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ListFrame::ListFrame(QDialog& window, const QString& objectName, const QString& title)
    : window_(window), form_(new RecordForm(&window)), rows_(new QVBoxLayout(&window)) {
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    window.setSizeGripEnabled(true);
}

void ListFrame::addRow(QWidget* row) {
    rows_->addWidget(row);
}

void ListFrame::addRow(QLayout* row) {
    rows_->addLayout(row);
}

BuildingStrip* ListFrame::addBuildingStrip(std::function<void(const QString&)> chosen) {
    auto* strip = new BuildingStrip(&window_);
    strip->setObjectName(QStringLiteral("buildingStrip"));
    QObject::connect(strip, &BuildingStrip::buildingChosen, &window_, std::move(chosen));
    form_->addBrowse(strip);
    rows_->addWidget(strip);
    return strip;
}

DataGrid* ListFrame::addGrid() {
    middle_ = new QHBoxLayout;
    grid_ = new DataGrid(&window_);
    grid_->setObjectName(QStringLiteral("grid"));
    middle_->addWidget(grid_, 1);
    rows_->addLayout(middle_, 1);
    return grid_;
}

// addGrid must run first, since middle_ is null until then.
void ListFrame::addBeside(QWidget* box, Qt::Alignment alignment) {
    middle_->addWidget(box, 0, alignment);
}

void ListFrame::addBeside(QLayout* column) {
    middle_->addLayout(column);
}

void ListFrame::finish(const ButtonTable& buttons) {
    form_->addBrowse(grid_);
    // The cancel button is looked up in the table by the name btnCancel.
    form_->setCancelButton(buttons.value(QStringLiteral("btnCancel")));
    EnterNavigator::install(&window_);
}
