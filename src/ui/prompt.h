#pragma once

#include "outcome.h"

#include <QString>

// The one way a window tells the user something or asks a question
// (Yes/No, or OK/Cancel before a step that cannot be undone).
// The desktop form shows message boxes titled "提示信息"; tests script it.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void info(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    // True for Yes.
    virtual bool ask(const QString& question) = 0;
    // A question answered with OK or Cancel; true for OK.
    virtual bool confirm(const QString& question) = 0;

    // A service's outcome: its message, if any, as information on success and
    // as a warning on failure.
    void show(const Outcome& outcome) {
        if (outcome.message.isEmpty())
            return;
        if (outcome.ok)
            info(outcome.message);
        else
            warning(outcome.message);
    }
};
