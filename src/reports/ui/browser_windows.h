#pragma once

#include "browser_window.h"

class QLineEdit;
class QSpinBox;

// "抄表浏览": the bills of a range of months.
class TfrmQry_cb : public TfrmBase_Qry {
    Q_OBJECT
public:
    TfrmQry_cb(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

protected:
    TfrmQry_cb(TDM& dm, Prompt& prompt, browsers::Kind kind, QWidget* parent);
    browsers::Request request() const override;

private:
    QSpinBox* addMonth(const QString& label, const char* yearName, const char* monthName);

    QSpinBox* fromYear_ = nullptr;
    QSpinBox* fromMonth_ = nullptr;
    QSpinBox* toYear_ = nullptr;
    QSpinBox* toMonth_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* room_ = nullptr;
};

// "收费浏览": the collected bills of a range of months, with the reprints of
// the current bill's notice and receipts.
class TfrmQry_money : public TfrmQry_cb {
    Q_OBJECT
public:
    TfrmQry_money(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);

private:
    void reprint(int which);

    FileDialogs& files_;
};

// "客户入住浏览": the check-ins collected within a range of days.
class TfrmQry_rz : public TfrmBase_Qry {
    Q_OBJECT
public:
    TfrmQry_rz(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

protected:
    browsers::Request request() const override;

private:
    DateEdit* from_ = nullptr;
    DateEdit* to_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* room_ = nullptr;
};

// "退房浏览": the check-outs of the period.
class TfrmQry_tf : public TfrmBase_Qry {
    Q_OBJECT
public:
    TfrmQry_tf(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
};

// "房屋设备查看": every room with its equipment counts.
class TfrmQry_fwsb : public TfrmBase_Qry {
    Q_OBJECT
public:
    TfrmQry_fwsb(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
};

// "查看操作日志": the operation log of the period, by room and tenant.
class TfrmQry_czrz : public TfrmBase_Qry {
    Q_OBJECT
public:
    TfrmQry_czrz(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

protected:
    browsers::Request request() const override;

private:
    QLineEdit* room_ = nullptr;
    QLineEdit* client_ = nullptr;
};
