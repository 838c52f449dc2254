#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <vector>

// A small bar chart: one group of bars per category, one bar per series, the
// value written above each bar. Enough for a glance at a dozen months; not a
// plotting library.
class BarChart : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QColor colour;
        std::vector<double> values; // one per category
    };

    explicit BarChart(QString title, QWidget* parent = nullptr);
    // Values are shown with `decimals` decimals and the suffix ("%", "间").
    void setData(QStringList categories, std::vector<Series> series, int decimals = 0,
                 QString suffix = {});
    const QStringList& categories() const { return categories_; }
    const std::vector<Series>& series() const { return series_; }

    QSize sizeHint() const override { return {420, 240}; }
    QSize minimumSizeHint() const override { return {300, 180}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString valueText(double v) const;

    QString title_;
    QStringList categories_;
    std::vector<Series> series_;
    int decimals_ = 0;
    QString suffix_;
};
