#pragma once

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

// A clickable text link of the building strip.
class StripLink final : public QLabel {
    Q_OBJECT
public:
    explicit StripLink(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The strip of building links above a room list: "全部楼栋" and one link per
// building, wrapping onto further lines when they do not fit. Its height
// follows its width.
class BuildingStrip final : public QWidget {
    Q_OBJECT
public:
    explicit BuildingStrip(QWidget* parent = nullptr);
    void setBuildings(const QStringList& codes);
    const QStringList& buildings() const { return codes_; }
    // The link of a building (objectName "building_" + code), or "全部楼栋"
    // (objectName "allBuildings") for the empty code.
    StripLink* link(const QString& code) const;
    // Which line (0-based) a link sits on.
    int lineOf(const QString& code) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The chosen building's code; the empty text for "全部楼栋".
    void buildingChosen(const QString& code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QPoint> placeFor(int width) const;
    void relayout();
    int lineHeight() const;

    QStringList codes_;
    QList<StripLink*> links_; // "全部楼栋" first
};
