/*
 * Draws a day's appointments as blocks in columns and handles mouse, keyboard and focus on them
 * itself, since blocks are no widgets. setColumns() copies the day and builds the blocks,
 * placeBlocks() gives them their geometry and finds the rows that later blocks hide, and
 * paintEvent() draws from both. Hover, press and focus are indexes into m_blocks, -1 for none, so
 * they are reset or clamped when the blocks change. The order of m_blocks is the drawing order,
 * and hit tests, Tab and the hidden rows all rely on it.
 */
#include "screens/agenda/agenda_columns.h"

#include "screens/agenda/agenda_columns_accessible.h"
#include "screens/agenda/agenda_geometry.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

constexpr QRgb kHourLine = 0xFFE2E8F0;
constexpr QRgb kHalfHourLine = 0xFFF1F5F9;
constexpr QRgb kRule = 0xFFE2E8F0;
constexpr QRgb kNowRed = 0xFFEF4444;
// A block covers what lies under it from edge to edge but for its rounded corners.
constexpr int kCornerRows = 6;

using Span = AgendaBlock::Span;

// `spans` sorted and disjoint: appends to `covered` the parts of [top, bottom) they cover, then
// adds it to them, in place.
void coverAndAdd(std::vector<Span> &spans, int top, int bottom, QList<Span> &covered)
{
    // The spans are cut to the block's own rows: a span [90, 130) covers [100, 130) of a block at
    // [100, 160).
    for (const Span &span : spans) {
        const int from = std::max(span.top, top);
        const int to = std::min(span.bottom, bottom);
        if (from < to)
            covered.append({from, to});
    }
    // The corner rows are left out because what lies behind shows there: a block at [100, 160)
    // adds [106, 154). One of 12 rows or fewer adds nothing.
    Span added{top + kCornerRows, bottom - kCornerRows};
    if (added.top >= added.bottom)
        return;
    // The spans it meets or touches are merged into it.
    auto first = std::find_if(spans.begin(), spans.end(), [&](const Span &span) { return span.bottom >= added.top; });
    // Adding [20, 30) to [10, 20) and [30, 40) leaves the single span [10, 40). Touching spans
    // must merge, because painting tests a line or a block against one span at a time.
    auto last = first;
    for (; last != spans.end() && last->top <= added.bottom; ++last)
        added = {std::min(added.top, last->top), std::max(added.bottom, last->bottom)};
    // Goes in where the merged spans were, which keeps the list sorted and disjoint.
    spans.insert(spans.erase(first, last), added);
}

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
        // placeBlocks() makes this widget kNowOffset rows high, so the dot fills its height and
        // the line runs through the middle.
        const qreal dot = AgendaGeometry::kNowOffset;
        const qreal centre = dot / 2;
        for (int i = 0; i < m_columns->columnCount(); ++i) {
            const QRect column = m_columns->columnRect(i);
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            // QRect::right() is the last pixel inside, hence the + 1 for the outer edge: a column
            // from 0 with width 100 has right() 99.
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
    // Without tracking, move events come only while a button is held, and blocks would not
    // highlight under the pointer.
    setMouseTracking(true);
    m_nowLine->hide();
    AgendaColumnsAccessible::install();
}

QSize AgendaColumns::sizeHint() const
{
    // A day without columns keeps the width of one, which paintEvent() fills with the hour lines.
    const int count = std::max(columnCount(), 1);
    return {AgendaGeometry::columnLeft(count, m_columnWidth), AgendaGeometry::kGridHeight};
}

QRect AgendaColumns::columnRect(int index) const
{
    // The width is the distance between two column starts, so neighbours share a boundary however
    // a fractional width is rounded. The rectangle is then mirrored within the widget for
    // right-to-left layouts.
    const int left = AgendaGeometry::columnLeft(index, m_columnWidth);
    const int right = AgendaGeometry::columnLeft(index + 1, m_columnWidth);
    return QStyle::visualRect(layoutDirection(), rect(), QRect(left, 0, right - left, AgendaGeometry::kGridHeight));
}

void AgendaColumns::setColumns(const QList<AppointmentModel> &day, const QList<QList<qsizetype>> &columns,
                               double columnWidth)
{
    // The blocks refer to the appointments held here.
    m_blocks.clear();
    m_day = day;
    m_columnCount = int(columns.size());
    m_columnWidth = columnWidth;
    // This can deliver a resize event, and so call placeBlocks(), before it returns. The old
    // blocks are already gone by then; their column numbers might not fit the new count.
    setFixedSize(sizeHint());
    for (int i = 0; i < m_columnCount; ++i) {
        const QColor color = AgendaGeometry::columnColor(i);
        for (const qsizetype place : columns[i]) {
            // Read as const so that the list does not detach: that could move the appointments
            // away from the blocks already pointing at them.
            const AppointmentModel &appointment = std::as_const(m_day)[place];
            // Appointments outside the grid's hours are not drawn.
            if (AgendaGeometry::blockTop(appointment.dateTime))
                m_blocks.append(AgendaBlock(appointment, i, color));
        }
    }
    m_hovered = m_pressed = -1;
    // The focus keeps its position, not its appointment: index 5 becomes 2 in a day of three
    // blocks, and -1 in a day of none.
    m_focused = std::min(m_focused, int(m_blocks.size()) - 1);
    // Tab passes over a day without blocks.
    setFocusPolicy(m_blocks.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    placeBlocks();
    update();
}

void AgendaColumns::placeBlocks()
{
    // Inside each column's trailing rule.
    QList<QRect> insides;
    // Must run again after a change of blocks, size, layout direction or current-time line, since
    // all the geometry is derived here.
    insides.reserve(m_columnCount);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_columnCount; ++i) {
        QRect inside = columnRect(i);
        if (rightToLeft)
            inside.setLeft(inside.left() + 1);
        else
            inside.setRight(inside.right() - 1);
        insides.append(inside);
    }
    for (AgendaBlock &block : m_blocks) {
        const QRect &inside = insides[block.column()];
        const AppointmentModel &appointment = block.appointment();
        // blockTop() has a value here, because setColumns() makes no block for an appointment
        // without one.
        block.setGeometry(QRect(inside.left() + AgendaGeometry::kBlockInset,
                                *AgendaGeometry::blockTop(appointment.dateTime),
                                inside.width() - 2 * AgendaGeometry::kBlockInset,
                                AgendaGeometry::blockHeight(appointment.durationMinutes)));
    }
    // Later blocks are drawn over earlier ones: what they cover of each is found from the last
    // one back, column by column.
    m_covered.clear();
    m_coveredRanges.resize(m_blocks.size());
    std::vector<std::vector<Span>> columnSpans(std::max(m_columnCount, 1));
    // Going backwards, a column's spans hold just the blocks drawn after this one. Blocks of a
    // column share their left edge and width, so comparing rows is enough.
    for (qsizetype i = m_blocks.size() - 1; i >= 0; --i) {
        const QRect box = m_blocks[i].geometry();
        // All blocks share one flat list and each keeps its start and count: with 3 spans already
        // stored, a block that adds 2 gets {3, 2}.
        const qsizetype from = m_covered.size();
        coverAndAdd(columnSpans[m_blocks[i].column()], box.top(), box.top() + box.height(), m_covered);
        m_coveredRanges[i] = {from, m_covered.size() - from};
    }
    if (m_nowTop) {
        m_nowLine->setGeometry(0, *m_nowTop, width(), AgendaGeometry::kNowOffset);
        m_nowLine->show();
        m_nowLine->raise();
        // The columns may have changed while the line's own geometry did not, which alone would
        // bring no repaint.
        m_nowLine->update();
    } else {
        m_nowLine->hide();
    }
}

int AgendaColumns::blockAt(const QPoint &point) const
{
    // From the last block back, so that where blocks overlap the one drawn on top is found.
    for (qsizetype i = m_blocks.size() - 1; i >= 0; --i) {
        if (m_blocks[i].geometry().contains(point))
            return int(i);
    }
    return -1;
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
    } else if (event->type() == QEvent::LanguageChange) {
        // The client's fallback name.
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
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        const AgendaBlock &block = m_blocks[i];
        const QRect box = block.geometry();
        if (!box.intersects(dirty))
            continue;
        // Not drawn where later blocks cover it all.
        const std::span<const Span> covered(m_covered.constData() + m_coveredRanges[i].first,
                                            m_coveredRanges[i].second);
        // Spans of one column never touch, so a wholly covered block has a single span, already
        // cut to its rows. Since spans leave out corner rows, an equal block on top does not hide
        // it: its corners still show.
        if (covered.size() == 1 && covered.front().top == box.top()
            && covered.front().bottom == box.top() + box.height())
            continue;
        const bool highlighted = i == m_hovered || (i == m_focused && hasFocus());
        block.paint(painter, layoutDirection(), highlighted, covered, dirty);
    }
}

void AgendaColumns::updateBlock(int index)
{
    // Takes -1 or an index past the end, so callers can pass the old and new index unchecked.
    if (index >= 0 && index < m_blocks.size())
        update(m_blocks[index].geometry());
}

void AgendaColumns::setHovered(int index)
{
    if (index == m_hovered)
        return;
    updateBlock(m_hovered);
    m_hovered = index;
    updateBlock(m_hovered);
    if (index < 0)
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void AgendaColumns::setFocused(int index)
{
    if (index == m_focused)
        return;
    updateBlock(m_focused);
    m_focused = index;
    updateBlock(m_focused);
    // Assistive tools are told only while the grid has the keyboard focus. The event goes to the
    // accessible child at the block's index, so those children must follow the order of m_blocks.
    if (index >= 0 && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focused(QAccessible::queryAccessibleInterface(this)->child(index), QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void AgendaColumns::activateBlock(int index)
{
    if (index < 0 || index >= m_blocks.size())
        return;
    // A copy: what the signal opens may bring another day before it returns.
    const AppointmentModel appointment = m_blocks[index].appointment();
    Q_EMIT blockActivated(appointment);
}

void AgendaColumns::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press beside the blocks leaves none with the focus.
    m_pressed = blockAt(event->position().toPoint());
    setFocused(m_pressed);
    event->accept();
}

void AgendaColumns::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A click: pressed and released on the same block.
    const int pressed = std::exchange(m_pressed, -1);
    // m_pressed is already cleared, so nothing the signal sets off finds an old press. A release
    // elsewhere than on the pressed block activates nothing.
    if (pressed >= 0 && blockAt(event->position().toPoint()) == pressed)
        activateBlock(pressed);
}

void AgendaColumns::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(blockAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void AgendaColumns::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void AgendaColumns::keyPressEvent(QKeyEvent *event)
{
    // With no block focused, or on another key, the base class decides what becomes of the event.
    if (m_focused >= 0
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activateBlock(m_focused);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AgendaColumns::focusInEvent(QFocusEvent *event)
{
    // Tab comes in on the first block, Shift+Tab on the last.
    if (!m_blocks.isEmpty() && event->reason() == Qt::TabFocusReason)
        setFocused(0);
    else if (!m_blocks.isEmpty() && event->reason() == Qt::BacktabFocusReason)
        setFocused(int(m_blocks.size()) - 1);
    // Needed even when the index did not change: the highlight also depends on hasFocus(), which
    // has just turned true.
    updateBlock(m_focused);
    QWidget::focusInEvent(event);
}

void AgendaColumns::focusOutEvent(QFocusEvent *event)
{
    // m_focused is kept, so a return other than by Tab, such as reactivating the window,
    // highlights the same block again.
    updateBlock(m_focused);
    QWidget::focusOutEvent(event);
}

bool AgendaColumns::focusNextPrevChild(bool next)
{
    // Tab walks the blocks before it leaves the grid.
    const int to = m_focused + (next ? 1 : -1);
    // With three blocks, Tab on index 2 gives 3 and leaves the grid, as Shift+Tab on index 0 does
    // with -1. With none focused, Tab goes to the first block.
    if (hasFocus() && to >= 0 && to < m_blocks.size()) {
        setFocused(to);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
