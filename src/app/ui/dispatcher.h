#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class Prompt;
class TDM;

// Turns an action name into a function code and title and opens the window
// registered for the code, captioned with the title. Windows register here; an
// action whose window is not registered answers like an action without a code.
class Dispatcher : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void()>;
    // Own: a window that keeps its caption whichever function opens it.
    enum class Caption { FunctionTitle, Own };
    Dispatcher(TDM& dm, Prompt& prompt, QObject* parent = nullptr);

    // restoresPrevious: the window gives the previous function code back when it closes.
    void registerWindow(int code, Opener open, bool restoresPrevious = true,
                        Caption caption = Caption::FunctionTitle);
    bool isRegistered(int code) const { return openers_.contains(code); }
    void dispatch(const QString& action);

signals:
    // "当前窗体：" + title, for the status bar.
    void currentWindowText(const QString& text);

private:
    struct Registration {
        Opener open;
        bool restoresPrevious;
        Caption caption;
    };
    TDM& dm_;
    Prompt& prompt_;
    QHash<int, Registration> openers_;
};
