#include "window_caption.h"

#include <utility>

namespace {

// Windows are opened on the user-interface thread only.
QString& pending() {
    static QString caption;
    return caption;
}

} // namespace

NextWindowCaption::NextWindowCaption(const QString& caption) : outer_(pending()) {
    pending() = caption;
}

NextWindowCaption::~NextWindowCaption() {
    pending() = outer_;
}

QString NextWindowCaption::take() {
    return std::exchange(pending(), QString());
}
