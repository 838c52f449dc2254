#pragma once

#include "field_set.h"
#include "rent_steps.h"
#include "room_records.h"
#include "room_selection.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class BuildingStrip;
class DataGrid;
class FileDialogs;
class GridLayoutKeeper;
class ListCompleter;
class ListFrame;
class Prompt;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;

// "房屋信息": the landlord's main screen. Lists the rooms by building and
// search, keeps the room record with its fees, prices, deposits, equipment
// and rent steps, and starts check-in, check-out and the tenancy prints.
class TfrmFw : public QDialog {
    Q_OBJECT
public:
    // The windows of other functions the room form opens for a room; one not
    // given answers that the function is missing.
    struct Openers {
        std::function<void(const RoomContext&)> checkIn;
        std::function<void(const RoomContext&)> checkOut;
        std::function<void(const RoomContext&)> reserve;
        std::function<void(const RoomContext&)> editTenant;
        std::function<void(const RoomContext&)> changeTenant;
        std::function<void(const RoomContext&)> swapRoom;
        std::function<void(const RoomContext&)> settle;
        std::function<void(const RoomContext&)> supplementaryFee;
        // "查看详细情况": the room's journal for its current tenant's name.
        std::function<void(const RoomContext&, const QString& tenant)> details;
    };

    TfrmFw(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
           Openers openers = {});
    ~TfrmFw() override;

    // The room on the current row; 0 when the list is empty.
    qint64 currentId() const;
    void runQuery(const RoomFilter& filter);
    // Reloads the list and puts the cursor on the room again.
    void reloadAndSelect(const RoomFilter& filter, qint64 id);

public slots:

private:
    void build(ListFrame& frame);
    QWidget* buildSearch();
    QWidget* buildEquipment();
    QWidget* buildInputBox();
    QWidget* buildFees();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    void applySwitches();
    void reloadChoices();
    // The lists reloaded with these entries chosen again.
    void reloadChoices(const QString& building, const QVariant& type);
    QWidget* withAddButton(QComboBox* box, const QString& name, int code);
    void chooseAddedBuilding(qint64 id);
    void chooseAddedType(qint64 id);
    QLineEdit* lineField(const QString& column);
    QWidget* numberField(const QString& column, bool money);

    void add();
    void edit();
    void save();
    void cancel();
    void remove();
    void checkIn();
    void checkOut();
    void print(int kind);
    void editSteps();
    void openStepList();
    void openBatch();
    void openForcedChange();
    void openSpecialMark();
    void openRenumber();
    void reserve();
    void offsetReservationDeposit();
    // The room-menu entries that work on the current tenant of a let room.
    void openForTenant(std::function<void(const RoomContext&)> Openers::*opener);
    // "结算租金水电" and "中途补交费用": a rented room, then the opener.
    // `busy`, when given, is shown while the opener runs.
    void openForLetRoom(std::function<void(const RoomContext&)> Openers::*opener,
                        const QString& refusal, QWidget* busy = nullptr);
    void settleRoom();
    void supplementaryFee();
    void showDetails();
    void buildingLeft();

    RoomFilter searchFilter() const;
    std::optional<Row> currentRow() const;
    void showCurrentRow();
    void select(qint64 id);
    bool numbersAreNumbers();
    // What a save would write: the boxes and the rent steps.
    QVariantMap typedValues() const;
    bool mayDiscardTyping();
    RoomContext context() const;

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    Openers openers_;
    RoomRecords records_;

    QueryModel* model_ = nullptr;
    DataGrid* grid_ = nullptr;
    RecordForm* form_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    QMenu* menu_ = nullptr;
    QLabel* settlingPanel_ = nullptr;
    QGroupBox* equipment_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchInternalCode_ = nullptr;
    QLineEdit* searchClient_ = nullptr;
    ListCompleter* roomCompleter_ = nullptr;
    QComboBox* building_ = nullptr;
    QComboBox* roomType_ = nullptr;
    QLabel* perMonth_ = nullptr;
    QList<QWidget*> multipliers_;
    QList<QCheckBox*> equipmentBoxes_;
    QVariantMap newRoomValues_; // the columns a new room starts with that no box shows
    QVariantMap valuesAtStart_; // typedValues() when editing began
    RentSteps steps_;
    qint64 editingId_ = 0;
    std::unique_ptr<GridLayoutKeeper> layout_;
};

// The dispatcher's entry for the room form: modal, centred, sized to the screen.
void openRoomWindow(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                    TfrmFw::Openers openers = {});
