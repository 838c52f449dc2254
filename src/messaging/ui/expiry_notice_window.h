#pragma once

#include <QDialog>
#include <optional>

class DataGrid;
class Prompt;
class QPlainTextEdit;
class QPushButton;
class QueryModel;
class SmsAccountBox;
class SmsRunPanel;
class TDM;

// "短信内容": asks for the one text every ticked tenant receives.
class TfrmDxnr final : public QDialog {
    Q_OBJECT
public:
    TfrmDxnr(Prompt& prompt, QWidget* parent);
    // The text, or none when the operator left with "退出".
    static std::optional<QString> ask(Prompt& prompt, QWidget* parent);
    QString text() const { return text_; }

private:
    void confirm();

    Prompt& prompt_;
    QPlainTextEdit* memo_;
    QString text_;
};

// "合同到期短信提醒": the current tenancies whose contract ends within the
// warning days, ticked for one common reminder.
class TfrmDx3 final : public QDialog {
    Q_OBJECT
public:
    // Asks for the reminder's text; TfrmDxnr by default, a script in tests.
    using TextSource = std::function<std::optional<QString>(QWidget* parent)>;

    TfrmDx3(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, QWidget* parent);

    SmsRunPanel& runPanel() const { return *run_; }
    void setTextSource(TextSource source) { textSource_ = std::move(source); }
    void showAll();
    void send();

protected:
    void reject() override;

private:
    void setTicks(bool ticked);
    void setRunning(bool running);

    TDM& dm_;
    Prompt& prompt_;
    TextSource textSource_;
    SmsAccountBox* account_ = nullptr;
    SmsRunPanel* run_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QList<QPushButton*> buttons_;
};
