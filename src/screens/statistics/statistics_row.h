#pragma once

#include <QString>
#include <QWidget>

namespace ui {
class ElidedLabel;
}
class QLabel;
class RatioBar;

// One line of a ranked list, on its card or in its list dialog. Made once with the parts its
// list shows, then filled again with each computation.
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
        QString pill; // the object name of a pill after the name
        bool amount = false; // a bold amount at the end
        bool bar = false; // a thin bar under the line (card rows)
    };

    StatisticsRow(const QString &objectName, const Parts &parts, QWidget *parent = nullptr);

    void setRank(int index);
    void setName(const QString &name);
    void setDetail(const QString &detail);
    void setCount(const QString &count);
    void setPill(const QString &pill);
    void setAmount(const QString &amount);
    // The share of the bar filled; a largest value of 0 leaves it empty.
    void setBar(double value, double largest);

private:
    QLabel *m_rank = nullptr;
    QLabel *m_avatar = nullptr;
    ui::ElidedLabel *m_name;
    ui::ElidedLabel *m_detail = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_pill = nullptr;
    QLabel *m_amount = nullptr;
    RatioBar *m_bar = nullptr;
};
