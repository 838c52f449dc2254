/*
 * Runs an action: saves the current function code as the previous one, then looks the action up
 * and finds the opener registered for its code. An unknown action or an unregistered code sets the
 * code to 0 and shows the "no function" warning. Otherwise the session gets the code and title,
 * the status text is emitted, and the window is opened. Unless its registration says otherwise,
 * the previous code is put back afterwards.
 */
#include "dispatcher.h"

#include "function_codes.h"
#include "prompt.h"
#include "tdm.h"
#include "window_caption.h"

Dispatcher::Dispatcher(TDM& dm, Prompt& prompt, QObject* parent)
    : QObject(parent), dm_(dm), prompt_(prompt) {}

void Dispatcher::registerWindow(int code, Opener open, bool restoresPrevious, Caption caption) {
    openers_.insert(code, {std::move(open), restoresPrevious, caption});
}

void Dispatcher::dispatch(const QString& action) {
    Session& s = dm_.session();
    s.previousFunctionCode = s.functionCode;
    const FunctionEntry* entry = functions::byAction(action);
    const auto reg = entry ? openers_.constFind(entry->code) : openers_.constEnd();
    if (reg == openers_.constEnd()) {
        s.functionCode = 0;
        prompt_.warning(functions::kNoFunction);
        return;
    }
    s.functionCode = entry->code;
    s.functionTitle = entry->title;
    emit currentWindowText(QStringLiteral("当前窗体：") + entry->title);
    const Registration r = reg.value();
    // The caption object lives until dispatch returns, so it covers the window that r.open()
    // creates; Caption::Own passes an empty caption.
    const NextWindowCaption caption(r.caption == Caption::FunctionTitle ? entry->title : QString());
    r.open();
    if (r.restoresPrevious)
        s.functionCode = s.previousFunctionCode;
}
