#pragma once

#include <QLayout>
#include <QList>

namespace ui {

// Lays its items out in rows that wrap at the available width; rows start at the right in a
// right-to-left layout.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    // The flow is never made wider than this for a wide item.
    static constexpr int kNarrowestLine = 120;

    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};

} // namespace ui
