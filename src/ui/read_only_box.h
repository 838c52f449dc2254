#pragma once

class QLineEdit;

// A box filled by a picker, a computation or the session: it looks read-only
// (the window's grey, no focus frame) and Tab and Enter pass it by.
void makeReadOnlyBox(QLineEdit* box);
