/*
 * Paints one line of a ranked list from a handful of strings and measures it from the same
 * numbers. The setters store a text for a part the row was made with and end in changed(), which
 * renews the accessible name and asks for a repaint. places() works out the rectangles anew at
 * each call from the row's width, the texts and the shared fonts; painting, the tool tip and
 * shownName() all go through it, so they agree on where the name is cut. The bar is a child
 * widget, placed on resize.
 */
#include "screens/statistics/statistics_row.h"

#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/name_initial.h"
#include "widgets/ratio_bar.h"
#include "widgets/text_painting.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMargins>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kAccent = 0xFF558148;
constexpr QRgb kAvatarFill = 0xFFE4EFE0;
constexpr QRgb kAvatarText = 0xFF446838;
constexpr QRgb kPillFill = 0xFFF1F5F9;
constexpr int kAvatarSize = 36;
constexpr int kIconSize = 20;
// Fixed rather than measured, so that "9." and "10." leave the names of a dialog starting at the
// same x.
constexpr int kRankWidth = 32;
constexpr int kGap = 10;
constexpr int kDetailGap = 2;
constexpr int kBarGap = 6;
constexpr int kBarThickness = 6;
constexpr int kPillPadX = 10;
constexpr int kPillPadY = 3;
constexpr int kPillRadius = 10;

// The fonts of the parts, made once: every row of every list uses the same.
struct Fonts
{
    QFont rank = AppFonts::text(13, QFont::DemiBold);
    QFont avatar = AppFonts::text(15, QFont::Bold);
    QFont name = AppFonts::text(14, QFont::DemiBold);
    QFont detail = AppFonts::text(12);
    QFont count = AppFonts::text(13);
    QFont pill = AppFonts::text(12, QFont::DemiBold);
    QFont amount = AppFonts::text(14, QFont::Bold);
};

const Fonts &fonts()
{
    // Built at the first call, not during static initialisation, when no application object exists
    // yet for fonts to rely on.
    static const Fonts made;
    return made;
}

int widthOf(const QFont &font, const QString &text)
{
    return text.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text);
}

// A box of `width` by `height` at the start of `place`, centred on its height.
QRect centredIn(const QRect &place, int width, int height)
{
    // QRect::center() rounds down for an even height, which the + 1 makes up for: a 20 high box in
    // a place from y 2 to 37 has its centre at 19 and starts at 19 - 10 + 1 = 10, with 8 pixels
    // free on both sides.
    return {place.left(), place.center().y() - height / 2 + 1, width, height};
}

// A part's text on one line in its place, aligned as the painter's layout reads and read in its
// own direction; cut to fit with Qt::TextSingleLine in `flags`.
void drawPart(QPainter &painter, const QRect &place, Qt::Alignment alignment, const QFont &font, QRgb color,
              const QString &text, int flags = 0)
{
    // A part the row lacks has a null rectangle and an empty text, so paintEvent() can pass it
    // here unchecked.
    if (text.isEmpty() || place.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    drawPlainText(painter, place, alignment | Qt::AlignVCenter, painter.layoutDirection(), text, flags);
}

} // namespace

StatisticsRow::StatisticsRow(const QString &objectName, const Parts &parts, QWidget *parent)
    : QWidget(parent), m_parts(parts)
{
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Rendered once here; painting only copies the pixmap.
    if (!parts.icon.isEmpty())
        m_icon = MaterialIcon::pixmap(parts.icon, QColor::fromRgba(kAccent), kIconSize);
    if (parts.bar) {
        m_bar = new RatioBar(this, kBarThickness);
        m_bar->setObjectName(QStringLiteral("rowBar"));
    }
}

void StatisticsRow::setRank(int index)
{
    // Ranks count from 1: index 0 shows "1.". A row made without the part ignores the call, as the
    // other setters for optional parts do.
    if (m_parts.rank) {
        m_rank = QString::number(index + 1) + QLatin1Char('.');
        changed();
    }
}

void StatisticsRow::setName(const QString &name)
{
    // Has no check of its own because a row has a name whatever its parts; the avatar's letter is
    // taken from it too.
    m_name = name;
    changed();
}

void StatisticsRow::setDetail(const QString &detail)
{
    if (m_parts.detail) {
        m_detail = detail;
        changed();
    }
}

void StatisticsRow::setCount(const QString &count)
{
    if (m_parts.count) {
        m_count = count;
        changed();
    }
}

void StatisticsRow::setPill(const QString &pill)
{
    if (m_parts.pill) {
        m_pill = pill;
        changed();
    }
}

void StatisticsRow::setAmount(const QString &amount)
{
    if (m_parts.amount) {
        m_amount = amount;
        changed();
    }
}

void StatisticsRow::setBar(double value, double largest)
{
    // A value of 3 against a largest of 12 fills a quarter. The test on largest also avoids a
    // division by zero.
    if (m_bar)
        m_bar->setFill(largest > 0 ? value / largest : 0.0, QColor::fromRgba(kAccent));
}

void StatisticsRow::changed()
{
    // Painted, the parts are no labels a screen reader could read: the row names them.
    QStringList parts;
    // Reading order, with empty texts left out: rank "1.", name "Anna" and amount "45" become "1.,
    // Anna, 45".
    for (const QString &text : {m_rank, m_name, m_detail, m_count, m_pill, m_amount}) {
        if (!text.isEmpty())
            parts.append(text);
    }
    setAccessibleName(parts.join(QStringLiteral(", ")));
    update();
}

std::optional<QString> StatisticsRow::text(Part part) const
{
    // A part the row has but that was not filled yet gives an empty string, which differs from the
    // nullopt of a part it lacks.
    switch (part) {
    case Part::rank: return m_parts.rank ? std::optional(m_rank) : std::nullopt;
    case Part::avatar: return m_parts.avatar ? std::optional(nameInitial(m_name)) : std::nullopt;
    case Part::name: return m_name;
    case Part::detail: return m_parts.detail ? std::optional(m_detail) : std::nullopt;
    case Part::count: return m_parts.count ? std::optional(m_count) : std::nullopt;
    case Part::pill: return m_parts.pill ? std::optional(m_pill) : std::nullopt;
    case Part::amount: return m_parts.amount ? std::optional(m_amount) : std::nullopt;
    }
    return std::nullopt;
}

QString StatisticsRow::shownName() const
{
    // Measured with the width painting uses, so the tool tip can tell a cut name by comparing this
    // with m_name.
    return QFontMetrics(fonts().name).elidedText(m_name, Qt::ElideRight, places().name.width());
}

QMargins StatisticsRow::margins() const
{
    // Dialog rows, with their rank, stand off the dialog's edges.
    const int side = m_parts.rank ? 8 : 0;
    const int top = m_parts.rank ? 4 : 2;
    return {side, top, side, top};
}

int StatisticsRow::lineHeight() const
{
    // Depends on the parts and fonts, not on the texts: filling the row again leaves its height as
    // it was. The tallest part decides, and the others are centred on it.
    const Fonts &f = fonts();
    int texts = QFontMetrics(f.name).height();
    if (m_parts.detail)
        texts += kDetailGap + QFontMetrics(f.detail).height();
    int height = qMax(texts, QFontMetrics(f.amount).height());
    if (m_parts.avatar)
        height = qMax(height, kAvatarSize);
    if (!m_parts.icon.isEmpty())
        height = qMax(height, kIconSize);
    if (m_parts.pill)
        height = qMax(height, QFontMetrics(f.pill).height() + 2 * kPillPadY);
    return height;
}

int StatisticsRow::pillWidth() const
{
    return widthOf(fonts().pill, m_pill) + 2 * kPillPadX;
}

StatisticsRow::Places StatisticsRow::places() const
{
    // Two cursors close in on the name: start moves right past the leading parts, end moves left
    // past the trailing ones. At 400 wide with rank, avatar and an amount of 60, start ends at 8 +
    // 42 + 46 = 96 and end at 392 - 70 = 322, which leaves the name 226.
    const Fonts &f = fonts();
    const QMargins margins = this->margins();
    const int top = margins.top();
    const int height = lineHeight();
    int start = margins.left();
    int end = width() - margins.right();
    const auto fromStart = [&](int width) {
        const QRect place(start, top, width, height);
        start += width + kGap;
        return place;
    };
    const auto fromEnd = [&](int width) {
        const QRect place(end - width, top, width, height);
        end -= width + kGap;
        return place;
    };
    Places places;
    if (m_parts.rank)
        places.rank = fromStart(kRankWidth);
    if (m_parts.avatar)
        places.avatar = fromStart(kAvatarSize);
    if (!m_parts.icon.isEmpty())
        places.icon = fromStart(kIconSize);
    // Taken from the outer edge inwards, so the line reads count, pill, amount; changing the order
    // of these calls moves the parts.
    if (m_parts.amount)
        places.amount = fromEnd(widthOf(f.amount, m_amount));
    if (m_parts.pill)
        places.pill = fromEnd(pillWidth());
    if (m_parts.count)
        places.count = fromEnd(widthOf(f.count, m_count));
    // On a row too narrow for its fixed parts the cursors cross; 0 gives an empty place, which
    // drawPart() skips.
    const int textWidth = qMax(0, end - start);
    if (m_parts.detail) {
        const int nameHeight = QFontMetrics(f.name).height();
        const int detailHeight = QFontMetrics(f.detail).height();
        // Name and detail are centred as one block: 17 and 14 high with the gap of 2 in a line of
        // 36, they start (36 - 33) / 2 = 1 below its top.
        const int textsTop = top + (height - nameHeight - kDetailGap - detailHeight) / 2;
        places.name = QRect(start, textsTop, textWidth, nameHeight);
        places.detail = QRect(start, textsTop + nameHeight + kDetailGap, textWidth, detailHeight);
    } else {
        places.name = QRect(start, top, textWidth, height);
    }
    return places;
}

QRect StatisticsRow::visual(const QRect &place) const
{
    // Places are computed left to right and mirrored here: right to left in a row 400 wide, a 32
    // wide place at x 8 moves to x 360.
    return QStyle::visualRect(layoutDirection(), rect(), place);
}

QSize StatisticsRow::sizeHint() const
{
    const Fonts &f = fonts();
    const QMargins margins = this->margins();
    // Must add the same widths and gaps places() takes away, or the name would be cut at the
    // hinted width. The detail is not counted, so a long one may be cut.
    int width = margins.left() + margins.right() + widthOf(f.name, m_name);
    const auto add = [&width](bool shown, int partWidth) {
        if (shown)
            width += kGap + partWidth;
    };
    add(m_parts.rank, kRankWidth);
    add(m_parts.avatar, kAvatarSize);
    add(!m_parts.icon.isEmpty(), kIconSize);
    add(m_parts.count, widthOf(f.count, m_count));
    add(m_parts.pill, pillWidth());
    add(m_parts.amount, widthOf(f.amount, m_amount));
    int height = margins.top() + margins.bottom() + lineHeight();
    if (m_bar)
        height += kBarGap + kBarThickness;
    return {width, height};
}

QSize StatisticsRow::minimumSizeHint() const
{
    // The name gives way down to its ellipsis; the other parts keep their width.
    const QSize full = sizeHint();
    // A name narrower than the ellipsis keeps its own width, so the minimum does not exceed the
    // full hint.
    const int name = widthOf(fonts().name, m_name);
    return {full.width() - name + qMin(name, widthOf(fonts().name, QStringLiteral("…"))), full.height()};
}

bool StatisticsRow::event(QEvent *event)
{
    // The whole name, only while it is cut.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The pointer's position is in painted coordinates, so the name's place has to be mirrored
        // before the test.
        if (visual(places().name).contains(help->pos()) && shownName() != m_name)
            QToolTip::showText(help->globalPos(), m_name, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void StatisticsRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_bar) {
        // QRect::bottom() is the last row inside, hence the + 1: in a row 46 high with margins of
        // 2 it is 43, and the bar covers 38 to 43. Both side margins are equal, so nothing needs
        // mirroring.
        const QRect inside = rect().marginsRemoved(margins());
        m_bar->setGeometry(inside.left(), inside.bottom() + 1 - kBarThickness, inside.width(), kBarThickness);
    }
}

void StatisticsRow::paintEvent(QPaintEvent *)
{
    const Fonts &f = fonts();
    const Places at = places();
    QPainter painter(this);
    // drawPart() takes the direction from the painter, so this comes before the first text.
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHint(QPainter::Antialiasing);
    // The parts other than the name and its detail are as wide as their text: never cut.
    drawPart(painter, visual(at.rank), Qt::AlignLeading, f.rank, kLightGrey, m_rank);
    // Checked here because the circle would be drawn even when the name gives no letter.
    if (m_parts.avatar) {
        const QRect circle = visual(centredIn(at.avatar, kAvatarSize, kAvatarSize));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kAvatarFill));
        painter.drawEllipse(circle);
        drawPart(painter, circle, Qt::AlignHCenter, f.avatar, kAvatarText, nameInitial(m_name));
    }
    if (!m_icon.isNull())
        painter.drawPixmap(visual(centredIn(at.icon, kIconSize, kIconSize)), m_icon);
    drawPart(painter, visual(at.name), Qt::AlignLeading, f.name, kText, m_name, Qt::TextSingleLine);
    drawPart(painter, visual(at.detail), Qt::AlignLeading, f.detail, kGrey, m_detail, Qt::TextSingleLine);
    drawPart(painter, visual(at.count), Qt::AlignLeading, f.count, kGrey, m_count);
    // places() keeps the padding of an empty pill free, but no bare tint is painted there.
    if (m_parts.pill && !m_pill.isEmpty()) {
        const int pillHeight = QFontMetrics(f.pill).height() + 2 * kPillPadY;
        const QRect pill = visual(centredIn(at.pill, at.pill.width(), pillHeight));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_parts.avatar ? kAvatarFill : kPillFill));
        painter.drawRoundedRect(pill, kPillRadius, kPillRadius);
        drawPart(painter, pill, Qt::AlignHCenter, f.pill, m_parts.avatar ? kAvatarText : kGrey, m_pill);
    }
    drawPart(painter, visual(at.amount), Qt::AlignTrailing, f.amount, kText, m_amount);
}
