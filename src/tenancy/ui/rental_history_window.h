#pragma once

#include <QDialog>
#include <QVariantList>

class DataGrid;
class DateEdit;
class Prompt;
class QCheckBox;
class PhotoLabel;
class QLineEdit;
class QPlainTextEdit;
class QueryModel;
class RecordForm;
class TDM;

// "出租历史查询模块": every client ever registered, present and past, with
// the room last linked and the dates they came and left, kept by hand here.
class TfrmGa : public QDialog {
    Q_OBJECT
public:
    TfrmGa(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

    // Shows the window modally and centred.
    static void open(TDM& dm, Prompt& prompt, QWidget* parent);

    void showAll();
    void search();

private:
    QWidget* buildSearch();
    QWidget* buildSide();
    QWidget* buildBottom();
    void setupGrid();
    void runQuery(const QString& sql, const QVariantList& values);
    void showCurrentRow();
    qint64 currentId() const;
    void edit();
    void save();
    void cancel();
    void remove();
    void exportGrid();
    void select(qint64 id);

    TDM& dm_;
    Prompt& prompt_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QLineEdit* searchName_ = nullptr;
    QLineEdit* searchId_ = nullptr;
    QLineEdit* searchPhone_ = nullptr;
    PhotoLabel* photo_ = nullptr;
    QLineEdit* photoPath_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QCheckBox* present_ = nullptr;
    DateEdit* checkIn_ = nullptr;
    DateEdit* checkOut_ = nullptr;
    QString lastSql_;
    QVariantList lastValues_;
};
