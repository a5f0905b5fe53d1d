#include "screens/agenda/agenda_columns.h"

#include "screens/agenda/agenda_block.h"
#include "screens/agenda/agenda_geometry.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QStyle>

namespace {

constexpr QRgb kHourLine = 0xFFE2E8F0;
constexpr QRgb kHalfHourLine = 0xFFF1F5F9;
constexpr QRgb kRule = 0xFFE2E8F0;
constexpr QRgb kNowRed = 0xFFEF4444;

} // namespace

// The red current-time line across every column, drawn over the blocks; clicks go through it.
class AgendaColumns::NowLine : public QWidget
{
public:
    explicit NowLine(AgendaColumns *columns) : QWidget(columns), m_columns(columns)
    {
        setObjectName(QStringLiteral("agendaNowLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_columns->m_nowTop)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal dot = AgendaGeometry::kNowOffset;
        const qreal centre = dot / 2;
        for (int i = 0; i < m_columns->columnCount(); ++i) {
            const QRect column = m_columns->columnRect(i);
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            const qreal start = rightToLeft ? column.right() + 1 - dot : column.left();
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kNowRed));
            painter.drawEllipse(QRectF(start, 0, dot, dot));
            painter.setPen(QPen(QColor::fromRgba(kNowRed), 1.5));
            if (rightToLeft)
                painter.drawLine(QPointF(column.left(), centre), QPointF(start, centre));
            else
                painter.drawLine(QPointF(start + dot, centre), QPointF(column.right() + 1, centre));
        }
    }

private:
    AgendaColumns *m_columns;
};

AgendaColumns::AgendaColumns(QWidget *parent) : QWidget(parent), m_nowLine(new NowLine(this))
{
    setObjectName(QStringLiteral("agendaColumns"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    m_nowLine->hide();
}

QSize AgendaColumns::sizeHint() const
{
    const int count = std::max(columnCount(), 1);
    return {AgendaGeometry::columnLeft(count, m_columnWidth), AgendaGeometry::kGridHeight};
}

QRect AgendaColumns::columnRect(int index) const
{
    const int left = AgendaGeometry::columnLeft(index, m_columnWidth);
    const int right = AgendaGeometry::columnLeft(index + 1, m_columnWidth);
    return QStyle::visualRect(layoutDirection(), rect(), QRect(left, 0, right - left, AgendaGeometry::kGridHeight));
}

void AgendaColumns::setColumns(const QList<QList<AppointmentModel>> &columns, double columnWidth)
{
    m_columns = columns;
    m_columnWidth = columnWidth;
    setFixedSize(sizeHint());

    // A block keeps its appointment from one call to the next; the others are handed to the
    // new appointments, so that another day costs no widgets made or destroyed.
    QSet<QString> ids;
    for (const QList<AppointmentModel> &column : std::as_const(m_columns)) {
        for (const AppointmentModel &appointment : column)
            ids.insert(appointment.id);
    }
    for (auto block = m_blocks.begin(); block != m_blocks.end();) {
        if (ids.contains(block.key())) {
            ++block;
            continue;
        }
        m_spare.append(*block);
        block = m_blocks.erase(block);
    }
    QHash<QString, AgendaBlock *> kept;
    m_order.clear();
    m_blockColumns.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        const QColor color = AgendaGeometry::columnColor(i);
        for (const AppointmentModel &appointment : std::as_const(m_columns[i])) {
            if (!AgendaGeometry::blockTop(appointment.dateTime) || kept.contains(appointment.id))
                continue;
            AgendaBlock *block = m_blocks.take(appointment.id);
            if (!block && !m_spare.isEmpty())
                block = m_spare.takeLast();
            if (block) {
                block->setAppointment(appointment, color);
            } else {
                block = new AgendaBlock(appointment, color, this);
                connect(block, &AgendaBlock::activated, this, &AgendaColumns::blockActivated);
                Q_EMIT blockCreated(block);
            }
            kept.insert(appointment.id, block);
            m_order.append(block);
            m_blockColumns.append(i);
        }
    }
    // Left over: appointments drawn twice or outside the grid's hours.
    m_spare.append(m_blocks.values());
    for (AgendaBlock *block : std::as_const(m_spare))
        block->hide();
    m_blocks = kept;
    placeBlocks();
    update();
}

void AgendaColumns::placeBlocks()
{
    // Later blocks are drawn over earlier ones and take the click where they overlap.
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        AgendaBlock *block = m_order[i];
        QRect inside = columnRect(m_blockColumns[i]);
        // Inside the column's trailing rule.
        if (layoutDirection() == Qt::RightToLeft)
            inside.setLeft(inside.left() + 1);
        else
            inside.setRight(inside.right() - 1);
        const AppointmentModel &appointment = block->appointment();
        const int top = *AgendaGeometry::blockTop(appointment.dateTime);
        block->setGeometry(inside.left() + AgendaGeometry::kBlockInset, top,
                           inside.width() - 2 * AgendaGeometry::kBlockInset,
                           AgendaGeometry::blockHeight(appointment.durationMinutes));
        block->raise();
        block->show();
    }
    if (m_nowTop) {
        m_nowLine->setGeometry(0, *m_nowTop, width(), AgendaGeometry::kNowOffset);
        m_nowLine->show();
        m_nowLine->raise();
        m_nowLine->update();
    } else {
        m_nowLine->hide();
    }
}

void AgendaColumns::setNowLineTop(std::optional<int> top)
{
    if (m_nowTop == top)
        return;
    m_nowTop = top;
    placeBlocks();
}

void AgendaColumns::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBlocks();
}

void AgendaColumns::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeBlocks();
        update();
    }
    QWidget::changeEvent(event);
}

void AgendaColumns::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < std::max(columnCount(), 1); ++i) {
        const QRect column = columnRect(i);
        if (!column.intersects(dirty))
            continue;
        for (int row = 0; row < AgendaGeometry::kHourRows; ++row) {
            const int y = AgendaGeometry::hourLineY(row);
            painter.fillRect(QRect(column.left(), y, column.width(), 1), QColor::fromRgba(kHourLine));
            painter.fillRect(QRect(column.left(), y + AgendaGeometry::kHalfHourOffset, column.width(), 1),
                             QColor::fromRgba(kHalfHourLine));
        }
        // The rule closes the column on its trailing side.
        const int ruleX = rightToLeft ? column.left() : column.right();
        painter.fillRect(QRect(ruleX, 0, 1, height()), QColor::fromRgba(kRule));
    }
}
