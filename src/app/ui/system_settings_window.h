#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class NumberEdit;
class Prompt;
class TDM;
struct BasicSettingsForm;

// TfrmSystem2 "基本设置(这里的设置很重要)": the cs row, the names of fields.ini
// and the switches of login.ini on four pages. A successful save asks the
// program to end (quitRequested), or on a new installation to go on to the
// login (loginRequested), so that every setting takes effect at the next
// start or session.
class TfrmSystem2 : public QDialog {
    Q_OBJECT
public:
    TfrmSystem2(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
    QTabWidget* pages() const { return pages_; }
    // A save then asks for the login again (loginRequested) instead of the end.
    void setLoginAfterSave(bool on) { loginAfterSave_ = on; }

signals:
    void quitRequested();
    void loginRequested();

private:
    QWidget* buildBasicPage();
    QWidget* buildNamesPage();
    QWidget* buildSwitchesPage();
    QWidget* buildAlarmPage();
    QLineEdit* nameEdit(const QString& objectName, int maxBytes);
    QCheckBox* check(const QString& caption, const QString& objectName);

    void fill(const BasicSettingsForm& f);
    BasicSettingsForm collect() const;
    void save();
    void applyLead();
    void recomputeLateFees();

    TDM& dm_;
    Prompt& prompt_;
    QTabWidget* pages_;
    QLineEdit* comp_ = nullptr;
    QLineEdit* lxdh_ = nullptr;
    NumberEdit* mrjz_ = nullptr;
    QCheckBox* ismoney_ = nullptr;
    QLineEdit* meters_[4] = {};
    QLineEdit* fees_[8] = {};
    QLineEdit* deposits_[4] = {};
    QCheckBox* qxcb_ = nullptr;
    QCheckBox* isSb_ = nullptr;
    QCheckBox* isDz_ = nullptr;
    QCheckBox* fyxSf_ = nullptr;
    QCheckBox* isSdbl_ = nullptr;
    NumberEdit* rs_ = nullptr;
    NumberEdit* mq_ = nullptr;
    QPushButton* applyLead_ = nullptr;
    QPushButton* recompute_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QCheckBox* iszc_ = nullptr;
    bool loginAfterSave_ = false;
};
