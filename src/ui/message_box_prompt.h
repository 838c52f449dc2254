#pragma once

#include "prompt.h"

#include <QPointer>
#include <QWidget>

// The desktop prompt: modal message boxes titled "提示信息", OK for messages,
// 是/否 or 确定/取消 for questions.
class MessageBoxPrompt final : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the boxes are centred on.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void info(const QString& text) override;
    void warning(const QString& text) override;
    bool ask(const QString& question) override;
    bool confirm(const QString& question) override;

private:
    QPointer<QWidget> parent_;
};
