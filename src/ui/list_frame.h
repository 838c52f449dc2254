#pragma once

#include "action_row.h"

#include <Qt>
#include <functional>

class BuildingStrip;
class DataGrid;
class QDialog;
class QHBoxLayout;
class QLayout;
class QString;
class QVBoxLayout;
class QWidget;
class RecordForm;

// The frame of a list-and-edit window: rows above the grid (search, building
// strip), the grid ("grid") taking the extra space with the input box beside
// it, rows below (the buttons). Widgets are made in the order they are added,
// which is the order Tab and Enter visit them.
class ListFrame {
public:
    // Names and titles the window, lets it be resized and gives it its
    // browse/edit form.
    ListFrame(QDialog& window, const QString& objectName, const QString& title);

    RecordForm* form() const { return form_; }
    void addRow(QWidget* row);
    void addRow(QLayout* row);
    // The building links ("buildingStrip"), a browse control.
    BuildingStrip* addBuildingStrip(std::function<void(const QString& building)> chosen);
    DataGrid* addGrid();
    void addBeside(QWidget* box, Qt::Alignment alignment = {});
    void addBeside(QLayout* column);
    // Once grid and buttons are made: the grid is browsed, Esc in edit mode
    // presses 取消, Enter moves between fields.
    void finish(const ButtonTable& buttons);

private:
    QDialog& window_;
    RecordForm* form_;
    QVBoxLayout* rows_;
    QHBoxLayout* middle_ = nullptr;
    DataGrid* grid_ = nullptr;
};
