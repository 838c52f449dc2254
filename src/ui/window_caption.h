#pragma once

#include <QString>

// While it lives, the next window shown through execCentred is captioned with
// this text instead of its own: a window opened for a menu function carries
// that function's title, whichever functions the window serves.
class NextWindowCaption {
public:
    explicit NextWindowCaption(const QString& caption);
    ~NextWindowCaption();
    NextWindowCaption(const NextWindowCaption&) = delete;
    NextWindowCaption& operator=(const NextWindowCaption&) = delete;

    // The caption waiting for a window, handed out once; empty when none waits.
    static QString take();

private:
    QString outer_;
};
