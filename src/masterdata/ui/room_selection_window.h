#pragma once

#include "room_selection.h"

#include <QDialog>
#include <optional>

class BuildingStrip;
class DataGrid;
class Prompt;
class QLineEdit;
class QueryModel;
class TDM;

// "房屋选择窗体": picks a room for another window. "选择" or a double click
// hands the room back; "返回" closes with nothing chosen.
class TfrmSel_fw : public QDialog {
    Q_OBJECT
public:
    // rentedOnly: the list and its searches show rented rooms only (the
    // building links show every room of the building).
    TfrmSel_fw(TDM& dm, Prompt& prompt, bool rentedOnly = false, QWidget* parent = nullptr);

    // The chosen room; none until a room was chosen.
    const std::optional<RoomContext>& chosen() const { return chosen_; }

    // Shows the form modally and returns the room chosen, if any.
    static std::optional<RoomContext> choose(TDM& dm, Prompt& prompt, QWidget* parent,
                                             bool rentedOnly = false);

    void runQuery(const RoomFilter& filter);

private:
    QWidget* buildSearch();
    QWidget* buildButtons();
    void setupGrid();
    RoomFilter searchFilter() const;
    void chooseRow(int sourceRow);

    TDM& dm_;
    Prompt& prompt_;
    bool rentedOnly_;
    std::optional<RoomContext> chosen_;
    QLineEdit* room_ = nullptr;
    QLineEdit* internalCode_ = nullptr;
    QLineEdit* client_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
};
