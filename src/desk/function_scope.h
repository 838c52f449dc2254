#pragma once

#include "session.h"

// The session works under another function code (and its title) while this
// lives; the caller's code, previous code and title come back afterwards. A
// window opened from another one for a moment (collection from check-out,
// a correction for one document) logs and checks under its own function.
class FunctionScope {
public:
    FunctionScope(Session& session, int code);
    ~FunctionScope();
    FunctionScope(const FunctionScope&) = delete;
    FunctionScope& operator=(const FunctionScope&) = delete;

private:
    Session& session_;
    Session caller_;
};
