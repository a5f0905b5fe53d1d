/*
 * Paints a language button by hand as a rounded pill holding a flag and a name. Whether the font
 * has glyphs for the flag decides between drawing the emoji and drawing a small badge with its
 * country letters, and flagWidth makes that same choice, so the measured size and the painted
 * layout agree. setSelected stores the state and requests a repaint; paintEvent then derives
 * border, fill, text colour and weight from it. Clicks, focus and keyboard handling come from
 * QAbstractButton.
 */
#include "screens/settings/language_chip.h"

#include "theme/app_fonts.h"
#include "theme/app_theme.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kHeight = 44;
constexpr int kPadding = 16;
constexpr int kGap = 10;
constexpr char32_t kRegionalIndicatorA = 0x1F1E6;
constexpr QRgb kPaleGreen = 0xFFF3F8F1;
constexpr QRgb kDarkGreen = 0xFF446838;
constexpr QRgb kBorderGrey = 0xFFE2E8F0;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kBadgeFill = 0xFFF1F5F9;
constexpr QRgb kBadgeText = 0xFF64748B;

} // namespace

LanguageChip::LanguageChip(const QString &flag, const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_flag(flag)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LanguageChip::setSelected(bool selected)
{
    // Kept apart from QAbstractButton's checked state, so a click alone does not change it; the
    // caller has to.
    m_selected = selected;
    setProperty("selected", selected);
    update();
}

QString LanguageChip::countryLetters() const
{
    QString letters;
    // A flag emoji is a pair of regional indicators, one code point per letter: U+1F1EB is 5 past
    // U+1F1E6 and gives F, U+1F1F7 is 17 past and gives R. They lie outside the 16-bit range,
    // hence toUcs4; other code points are skipped.
    for (const char32_t code : m_flag.toUcs4()) {
        if (code >= kRegionalIndicatorA && code < kRegionalIndicatorA + 26)
            letters.append(QChar(char16_t(u'A' + (code - kRegionalIndicatorA))));
    }
    return letters;
}

bool LanguageChip::fontDrawsFlag() const
{
    if (m_flag.isEmpty())
        return false;
    // Glyph 0 is the "missing" box, whichever font the text falls back to.
    QTextLayout layout(m_flag, font());
    // Glyph runs exist only after a line has been laid out, so one line is created although
    // nothing is drawn.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun &run : runs) {
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                return false;
        }
    }
    return true;
}

QFont LanguageChip::labelFont() const
{
    return AppFonts::text(14, m_selected ? QFont::Bold : QFont::Normal);
}

int LanguageChip::flagWidth() const
{
    if (fontDrawsFlag())
        return QFontMetrics(font()).horizontalAdvance(m_flag);
    // The 10 extra pixels leave 5 on each side of the centred letters in the badge.
    return QFontMetrics(AppFonts::text(11, QFont::Bold)).horizontalAdvance(countryLetters()) + 10;
}

QSize LanguageChip::sizeHint() const
{
    // Measured in bold so that the chip keeps its width when it is selected.
    const int label = QFontMetrics(AppFonts::text(14, QFont::Bold)).horizontalAdvance(text());
    return {2 * kPadding + flagWidth() + kGap + label, kHeight};
}

QSize LanguageChip::minimumSizeHint() const
{
    return sizeHint();
}

void LanguageChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green = AppTheme::scheme().primary;
    const int border = m_selected ? 2 : 1;
    // Insetting by half the pen width keeps the whole stroke inside the widget: 1 pixel for the
    // selected border, 0.5 for the plain one.
    const QRectF pill = QRectF(rect()).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0);
    painter.setPen(QPen(m_selected ? green : QColor::fromRgba(kBorderGrey), border));
    QColor fill = m_selected ? QColor::fromRgba(kPaleGreen) : QColor(Qt::white);
    if (isDown() || underMouse())
        fill = fill.darker(104);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, 12, 12);
    if (hasFocus()) {
        painter.setPen(QPen(green, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pill.adjusted(2, 2, -2, -2), 10, 10);
    }

    // Flag first in the reading direction, then the name.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int flag = flagWidth();
    QRect flagBox(kPadding, 0, flag, height());
    QRect labelBox(kPadding + flag + kGap, 0, width() - 2 * kPadding - flag - kGap, height());
    if (rightToLeft) {
        // QRect::right() is left + width - 1, so the extra -1 here and below leaves exactly
        // kPadding and kGap pixels free.
        flagBox.moveRight(width() - kPadding - 1);
        labelBox.moveRight(flagBox.left() - kGap - 1);
    }
    if (fontDrawsFlag()) {
        painter.setPen(QColor::fromRgba(kText));
        painter.drawText(flagBox, Qt::AlignCenter, m_flag);
    } else {
        const QRect badge(flagBox.left(), (height() - 20) / 2, flag, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kBadgeFill));
        painter.drawRoundedRect(badge, 4, 4);
        painter.setFont(AppFonts::text(11, QFont::Bold));
        painter.setPen(QColor::fromRgba(kBadgeText));
        painter.drawText(badge, Qt::AlignCenter, countryLetters());
    }
    painter.setFont(labelFont());
    painter.setPen(m_selected ? QColor::fromRgba(kDarkGreen) : QColor::fromRgba(kText));
    painter.drawText(labelBox, Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), text());
}
