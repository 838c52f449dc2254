#pragma once

#include <QValidator>

// Keeps an edit box within a number of GBK bytes, the way the names are
// limited (a Chinese character takes two).
class GbkLengthValidator final : public QValidator {
    Q_OBJECT
public:
    GbkLengthValidator(int maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    int maxBytes_;
};
