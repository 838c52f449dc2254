#pragma once

#include "consistency.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class DataGrid;
class Prompt;
class QProgressBar;
class QueryModel;
class QTabWidget;
class TDM;

// "系统错误智能识别窗口": the full scan and its lists, mended by hand here or,
// for the deposits, in the check-in correction.
class TfrmCwfx final : public QDialog {
    Q_OBJECT
public:
    // "查看情况": the financial journal of a room and tenant over the last year.
    using OpenJournal = std::function<void(const QString& roomCode, const QString& tenant)>;

    TfrmCwfx(TDM& dm, Prompt& prompt, OpenJournal journal, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, OpenJournal journal, QWidget* parent);

    void scan();

private:
    struct Tab;
    QWidget* buildTab(consistency::Check check);
    void reload(consistency::Check check, bool rows = true);
    Tab& tab(consistency::Check check);

    TDM& dm_;
    Prompt& prompt_;
    OpenJournal journal_;
    QProgressBar* progress_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::array<std::unique_ptr<Tab>, consistency::kCheckCount> tabs_;

public:
    ~TfrmCwfx() override;
};
