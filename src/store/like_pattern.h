#pragma once

#include <QString>

// Searches that find a text anywhere in a column. The text is bound as a
// value and its % and _ match themselves, so whatever the user typed is
// searched for literally.
namespace like {

// "coalesce(column,'') like ? escape '\'": a null column reads as empty.
QString contains(const QString& column);
// The value to bind for contains(): "%" + escaped text + "%".
QString pattern(const QString& text);

} // namespace like
