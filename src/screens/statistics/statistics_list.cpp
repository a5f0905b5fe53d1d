#include "screens/statistics/statistics_list.h"

#include "platform/ui/plain_label.h"
#include "screens/statistics/statistics_row.h"
#include "theme/app_fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kLightGrey = 0xFF94A3B8;

} // namespace

StatisticsList::StatisticsList(const QString &objectName, Make make, QWidget *header, QWidget *parent)
    : QWidget(parent), m_make(std::move(make)), m_header(header),
      m_empty(ui::plainLabel(objectName + QStringLiteral("Empty"), AppFonts::text(14), kLightGrey, this)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(objectName);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 16, 0, 16);
    m_layout->addWidget(m_empty);
    if (m_header) {
        m_header->setParent(this);
        m_layout->addWidget(m_header);
    }
}

void StatisticsList::prepareRows(int count)
{
    while (m_rows.size() < count) {
        StatisticsRow *row = m_make(this);
        row->hide();
        row->ensurePolished();
        m_layout->addWidget(row);
        m_rows.append(row);
    }
}

void StatisticsList::showRows(int count, const Fill &fill, const QString &emptyText)
{
    m_shown = qMax(0, count);
    prepareRows(m_shown);
    // A child shown inside a shown widget lays out every shown widget above it at once; the
    // rows change while the list is hidden, and the list is laid out once when shown again.
    const bool shown = isVisible();
    if (shown)
        hide();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i < m_shown)
            fill(m_rows[i], i);
        m_rows[i]->setVisible(i < m_shown);
    }
    m_empty->setText(emptyText);
    m_empty->setVisible(m_shown == 0);
    if (m_header)
        m_header->setVisible(m_shown > 0);
    if (shown)
        show();
}
