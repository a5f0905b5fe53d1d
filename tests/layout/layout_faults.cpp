/*
 * Walks the visible widgets from a root downwards and compares the geometry each one has with what
 * its text or its parent requires. Every check appends readable lines to one shared list, which is
 * returned without repeats. Sizes are read as they stand and nothing is laid out again, so the
 * caller must let pending layout work finish first. A root that is not visible gives an empty
 * list.
 */
#include "layout/layout_faults.h"

#include "platform/ui/elided_label.h"
#include "widgets/desktop_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

namespace {

// A pixel of rounding either way is no fault.
constexpr int kTolerance = 1;

// Ancestors without an object name are left out, and the class name at the end still tells
// something about a widget when none of them has one.
QString pathOf(const QWidget *widget)
{
    QStringList names;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    }
    return names.join(QLatin1Char('/'))
        + QStringLiteral(" (%1)").arg(QString::fromLatin1(widget->metaObject()->className()));
}

QString shortText(const QString &text)
{
    // Line breaks are folded into spaces so that a fault stays on one line.
    const QString line = text.simplified();
    return line.size() > 40 ? line.left(40) + QStringLiteral("…") : line;
}

bool isScrolledContent(const QWidget *widget)
{
    // A scroll area holds its viewport and the viewport holds the content, hence the two steps up.
    // Comparing with viewport() keeps out children of the area's other parts.
    const QWidget *parent = widget->parentWidget();
    const auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// Qt's own inner parts (scroll bars, the line edit of a combo box, a tab bar's buttons) are laid
// out by Qt.
bool isQtPart(const QWidget *widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

void checkLabel(const QLabel *label, QStringList &faults)
{
    // An elided label shortens its own text, and a label showing a picture has no text to measure.
    if (qobject_cast<const ui::ElidedLabel *>(label) || label->text().isEmpty() || !label->pixmap().isNull())
        return;
    // Font metrics would count the tags of rich text as visible characters.
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    // The margin of a QLabel is separate from its contents margins, so it is taken off here as
    // well.
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics(label->font());
    if (!label->wordWrap()) {
        int widest = 0;
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
        // Height gets more slack than width. Two lines of 16 pixels need 32; with no leading, a
        // room of 29 passes (29 + 1 + 2) and 28 is reported.
        if (widest > room.width() + kTolerance
            || lines * metrics.height() > room.height() + metrics.leading() + kTolerance + 2)
            faults.append(QStringLiteral("text cut: %1 \"%2\" needs %3x%4, has %5x%6")
                              .arg(pathOf(label), shortText(label->text()))
                              .arg(widest)
                              .arg(lines * metrics.height())
                              .arg(room.width())
                              .arg(room.height()));
        return;
    }
    // The very tall rectangle lets the text wrap at the real width with no limit on height. A
    // single word too long for the line makes the result wider than the room, which the width
    // check catches.
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                              int(Qt::TextWordWrap | label->alignment()), label->text());
    if (needed.width() > room.width() + kTolerance || needed.height() > room.height() + kTolerance + 2)
        faults.append(QStringLiteral("wrapped text cut: %1 \"%2\" needs %3x%4, has %5x%6")
                          .arg(pathOf(label), shortText(label->text()))
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(room.width())
                          .arg(room.height()));
}

void checkButton(const QPushButton *button, QStringList &faults)
{
    // A button with a layout shows its content through child widgets, which the walk reaches by
    // itself.
    if (button->text().isEmpty() || button->layout())
        return;
    const int needed = button->sizeHint().width();
    if (button->width() + kTolerance < needed)
        faults.append(QStringLiteral("button text cut: %1 \"%2\" needs %3, has %4")
                          .arg(pathOf(button), shortText(button->text()))
                          .arg(needed)
                          .arg(button->width()));
}

// The shown widget under `content` whose own least width reaches furthest: what makes it wide.
const QWidget *widest(const QWidget *content)
{
    const QWidget *found = content;
    int reach = 0;
    for (const QWidget *child : content->findChildren<const QWidget *>()) {
        if (!child->isVisibleTo(content) || child->isWindow())
            continue;
        const int childReach = child->mapTo(content, QPoint(0, 0)).x() + child->minimumSizeHint().width();
        // On a tie the later widget wins. A parent is listed before its children, so the name
        // given is the inner widget, not the box around it.
        if (childReach >= reach) {
            reach = childReach;
            found = child;
        }
    }
    return found;
}

void checkPlace(const QWidget *widget, QStringList &faults)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow() || isQtPart(widget))
        return;
    // Scrolled content normally reaches beyond its viewport, so it never goes on to the check
    // against the parent's rectangle.
    if (isScrolledContent(widget)) {
        // A scroll area that does not fit its widget to itself is scrolled on purpose (by a linked
        // one, say).
        const auto *area = qobject_cast<const QScrollArea *>(parent->parentWidget());
        // A resizable area fits its content to the viewport, so content that stays wider has a
        // minimum width larger than the room.
        if (area && area->widgetResizable() && widget->width() > parent->width() + kTolerance
            && !area->horizontalScrollBar()->isVisible())
            faults.append(QStringLiteral("wider than its scroll area, which cannot scroll sideways: %1 %2 > %3, "
                                         "made wide by %4")
                              .arg(pathOf(widget))
                              .arg(widget->width())
                              .arg(parent->width())
                              .arg(pathOf(widest(widget))));
        return;
    }
    if (isQtPart(parent))
        return;
    // Both rectangles are in the parent's coordinates, so they compare directly.
    const QRect inside = parent->rect().adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    if (!inside.contains(widget->geometry()))
        faults.append(QStringLiteral("outside its parent: %1 at %2,%3 %4x%5 in %6x%7")
                          .arg(pathOf(widget))
                          .arg(widget->x())
                          .arg(widget->y())
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(parent->width())
                          .arg(parent->height()));
}

void walk(const QWidget *widget, QStringList &faults)
{
    // A hidden widget ends the descent, as its children cannot be visible either.
    if (!widget->isVisible())
        return;
    if (const auto *dialog = qobject_cast<const DesktopDialog *>(widget)) {
        if (dialog->width() > dialog->window()->width())
            faults.append(QStringLiteral("dialog wider than the window: %1 %2 > %3")
                              .arg(pathOf(dialog))
                              .arg(dialog->width())
                              .arg(dialog->window()->width()));
    }
    // A combo box draws its own current text, elided by Qt.
    if (qobject_cast<const QComboBox *>(widget))
        return;
    // Combo boxes have returned by now, so neither their place nor their inner widgets come under
    // these checks.
    checkPlace(widget, faults);
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        checkLabel(label, faults);
    else if (const auto *button = qobject_cast<const QPushButton *>(widget))
        checkButton(button, faults);
    // The list also holds layouts and other objects that are not widgets. Child windows are left
    // out because their position is not relative to the parent.
    for (const QObject *child : widget->children()) {
        if (const auto *childWidget = qobject_cast<const QWidget *>(child); childWidget && !childWidget->isWindow())
            walk(childWidget, faults);
    }
}

} // namespace

QStringList layoutFaults(const QWidget *root)
{
    QStringList faults;
    walk(root, faults);
    // Rows built alike can share path, text and sizes and so give the same line; one copy is
    // enough.
    faults.removeDuplicates();
    return faults;
}
