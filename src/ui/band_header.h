#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;

// Captions over groups of a table's columns (a banded grid), kept in line with
// the columns as they are resized, moved, hidden or scrolled.
class BandHeader : public QWidget {
    Q_OBJECT
public:
    struct Band {
        QString caption;
        QStringList columns; // the captions of its columns
    };
    BandHeader(QTableView* view, QList<Band> bands, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* view_;
    QList<Band> bands_;
};
