#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class RatioBar;

// One line of a ranked list, on its card or in its list dialog. Made once with the parts its
// list shows, then filled again with each computation. The line is painted by the row itself:
// a card shows several lists of such rows at once, and a label per part made showing them cost
// more than a frame.
class StatisticsRow : public QWidget
{
    Q_OBJECT
public:
    struct Parts
    {
        bool rank = false; // "1." in a narrow grey column (dialog rows)
        bool avatar = false; // the first letter of the name on a round tint
        QString icon; // a Material icon before the name
        bool detail = false; // a small grey line under the name
        bool count = false; // a grey count after the name
        bool pill = false; // a short text on a rounded tint after the name
        bool amount = false; // a bold amount at the end
        bool bar = false; // a thin bar under the line (card rows)
    };
    enum class Part { rank, avatar, name, detail, count, pill, amount };

    StatisticsRow(const QString &objectName, const Parts &parts, QWidget *parent = nullptr);

    void setRank(int index);
    void setName(const QString &name);
    void setDetail(const QString &detail);
    void setCount(const QString &count);
    void setPill(const QString &pill);
    void setAmount(const QString &amount);
    // The share of the bar filled; a largest value of 0 leaves it empty.
    void setBar(double value, double largest);

    // What a part shows in full; nothing for a part the row does not have.
    std::optional<QString> text(Part part) const;
    // The name as drawn at the row's width.
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where each part goes, left to right; mirrored when painted right to left.
    struct Places
    {
        QRect rank;
        QRect avatar;
        QRect icon;
        QRect name;
        QRect detail;
        QRect count;
        QRect pill;
        QRect amount;
    };
    QMargins margins() const;
    Places places() const;
    int lineHeight() const;
    int pillWidth() const;
    QRect visual(const QRect &place) const;
    void changed();

    Parts m_parts;
    QString m_rank;
    QString m_name;
    QString m_detail;
    QString m_count;
    QString m_pill;
    QString m_amount;
    QPixmap m_icon;
    RatioBar *m_bar = nullptr;
};
