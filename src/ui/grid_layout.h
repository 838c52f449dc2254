#pragma once

#include <QString>
#include <optional>
#include <vector>

// Which saved layout: the form, the grid view in it, and the operator.
struct LayoutKey {
    QString form;
    QString view;
    QString operatorName;
};

// One grid column as it stands: its caption (a column is known by its
// caption), width in pixels, whether it is shown, and its place (0 = first).
struct LayoutColumn {
    QString caption;
    int width = 0;
    bool shown = true;
    int position = 0;
};

// One entry of a saved layout. A width or position that does not read as a
// number is absent, and the column keeps what it has.
struct LayoutEntry {
    QString caption;
    std::optional<int> width;
    bool shown = true;
    std::optional<int> position;
};

namespace layout_text {

// "caption&width&shown&position," per column, shown being "1" or "0".
QString format(const std::vector<LayoutColumn>& columns);
std::vector<LayoutEntry> parse(const QString& text);

// The journal hides a shown column when its caption occurs anywhere in the
// joined captions of the hidden rows, so a caption that is part of a longer
// hidden caption is hidden too. An empty caption occurs nowhere.
bool hiddenInJournal(const QString& caption, const QString& hiddenCaptions);

} // namespace layout_text
