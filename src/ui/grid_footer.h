#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QTableView;

// The footer row under a data grid: one text per column it has a total for,
// kept under its column as columns are resized, moved or scrolled. Counts read
// left-aligned and may run on over the footer cells to their right that are
// empty; sums are right-aligned in their column.
class GridFooter final : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        int column;
        QString text;
        bool leftAligned;
    };
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);
    void setCells(std::vector<Cell> cells);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Placed {
        const Cell* cell;
        int x;
        int width;
    };
    std::vector<Placed> placed() const;

    QTableView* view_;
    std::vector<Cell> cells_;
};
