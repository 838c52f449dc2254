#pragma once

#include "field_set.h"
#include "row.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class DataGrid;
class FileDialogs;
class GridQuery;
class MoneyEdit;
class Prompt;
class QLineEdit;
class QMenu;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;

// "客户入住纠正": the tenancies with what was agreed and paid at check-in,
// corrected, deleted and audited here. Opened on one check-in document it
// shows that tenancy alone under the caption "入住纠正".
class TfrmRz1 : public QDialog {
    Q_OBJECT
public:
    // documentNumber empty: the function's list; else the one document.
    TfrmRz1(TDM& dm, Prompt& prompt, QWidget* parent = nullptr, const QString& documentNumber = {});
    ~TfrmRz1() override;

    static void open(TDM& dm, Prompt& prompt, QWidget* parent);
    // The journal's way in: one check-in document (dj_h).
    static void openDocument(TDM& dm, Prompt& prompt, QWidget* parent,
                             const QString& documentNumber);

    void search();
    void searchHistory();
    void showAll();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildTenancyBox();
    QWidget* buildFeeBox();
    QWidget* buildPaymentBox();
    QWidget* buildEscalation();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    MoneyEdit* amount(const QString& column);

    qint64 currentId() const;
    void showCurrentRow();
    // Leaving an amount box shows the totals the save will leave: worked out
    // again once a deposit, the rent or a fee item differs from the stored
    // tenancy, only the balance when what was received does.
    void amountLeft();
    void receivedLeft();
    void edit();
    void save();
    void cancel();
    void remove();
    void auditRow(bool mark);

    TDM& dm_;
    Prompt& prompt_;
    QString documentNumber_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    QList<MoneyEdit*> amounts_;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchCode_ = nullptr;
    QLineEdit* searchName_ = nullptr;
    qint64 editingId_ = 0;
    std::optional<Row> stored_; // the tenancy as it was when editing began
    std::unique_ptr<GridQuery> query_;
};
