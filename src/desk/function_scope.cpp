/*
 * Temporarily sets a session's function code and title for the life of a scope, then restores the
 * caller's values.
 */
#include "function_scope.h"

#include "function_codes.h"

// caller_ is a copy of the whole session taken before any change, so the destructor can put back
// the three fields.
FunctionScope::FunctionScope(Session& session, int code) : session_(session), caller_(session) {
    session_.previousFunctionCode = caller_.functionCode;
    session_.functionCode = code;
    // An unknown code changes the code but keeps the caller's title.
    if (const FunctionEntry* e = functions::byCode(code))
        session_.functionTitle = e->title;
}

FunctionScope::~FunctionScope() {
    session_.functionCode = caller_.functionCode;
    session_.previousFunctionCode = caller_.previousFunctionCode;
    session_.functionTitle = caller_.functionTitle;
}
