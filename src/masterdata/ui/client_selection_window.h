#pragma once

#include <QDialog>
#include <optional>

class DataGrid;
class Prompt;
class QLineEdit;
class QueryModel;
class RecordForm;
class TDM;

// The current-client context: what the client selection hands back.
struct ClientContext {
    qint64 id = 0;
    QString idNumber; // expand2
    QString name;
    QString phone; // expand4
};

// "客户选择窗体": picks a client for check-in, or adds one quickly and picks it.
class TfrmSel_client : public QDialog {
    Q_OBJECT
public:
    TfrmSel_client(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

    // Shows the form modally; the client chosen or added, none when the user
    // closed it without choosing.
    static std::optional<ClientContext> choose(TDM& dm, Prompt& prompt, QWidget* parent);

    const std::optional<ClientContext>& chosen() const { return chosen_; }
    void runQuery(const QString& name);

private:
    QWidget* buildSearch();
    QWidget* buildQuickAdd();
    void setupGrid();
    void chooseRow(int sourceRow);
    void fillFromIdNumber();
    void startQuickAdd();
    void saveAndChoose();
    void cancelQuickAdd();

    TDM& dm_;
    Prompt& prompt_;
    std::optional<ClientContext> chosen_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QLineEdit* searchName_ = nullptr;
    QWidget* quickFields_ = nullptr;
};
