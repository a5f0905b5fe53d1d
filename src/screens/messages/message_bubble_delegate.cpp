/*
 * Draws the rows of a chat and turns clicks on a request's two answers into signals. At its centre
 * is layout(), which measures the parts of a message and gives each a rectangle: sizeHint() takes
 * the row height from it, paint() draws into its rectangles and editorEvent() tests the mouse
 * against them, so the drawing and the hit areas agree. Rows come from the chat's model, while the
 * currency, the answers given locally and the busy flag are read from a shared context at each
 * call. Heights are remembered per message id, because the view asks for them again and again.
 */
#include "screens/messages/message_bubble_delegate.h"

#include "platform/ui/image_cache.h"
#include "screens/messages/custom_request.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/currency_helper.h"
#include "widgets/text_painting.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRowPadding = 16;
// Left above and below a bubble, so two neighbouring bubbles stand 8 pixels apart.
constexpr int kRowGap = 4;
constexpr int kBubblePadX = 12;
constexpr int kBubblePadY = 10;
// Stands between two stacked parts, not after the last: three parts take two gaps, 12 pixels.
constexpr int kPartGap = 6;
// Bounds the whole bubble, padding included: 420 leaves 420 - 2 * 12 = 396 pixels for the content.
constexpr int kMaxBubble = 420;
constexpr int kMaxBotBubble = 500;
// Height reserved while the image cache has no usable picture; the row is measured again once
// there is one.
constexpr int kImagePlaceholderHeight = 120;
constexpr int kTagHeight = 22;
// First line of the status box. layout() adds 4 around it and 18 more for a price, and
// paintMessage() starts the price at kStatusLine + 2, so these numbers must change together.
constexpr int kStatusLine = 22;
constexpr int kButtonHeight = 32;
constexpr QRgb kPaleGreenStatus = 0xFFDCFCE7;
constexpr QRgb kPaleRedStatus = 0xFFFEE2E2;
constexpr QRgb kBotBorder = 0xFFC9DEC2;

// The font helpers serve both the measuring in layout() and the painting. A size changed on one
// side alone would give text that no longer fits its rectangle.
QFont textFont()
{
    return AppFonts::text(14);
}
QFont timeFont()
{
    return AppFonts::text(11);
}
QFont tagFont()
{
    return AppFonts::text(11, QFont::DemiBold);
}
QFont statusFont()
{
    return AppFonts::text(12, QFont::Bold);
}
QFont buttonFont()
{
    return AppFonts::text(13, QFont::DemiBold);
}

QString timeText(const MessageModel &message)
{
    // "HH" pads with a zero, so five past nine reads "09:05". The fixed form is what lets layout()
    // reserve one width for all times.
    return message.sentAt.toDateTime().toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString tagText()
{
    return translate("messages_custom_request", QStringLiteral("Demande personnalisée"));
}

// Any status but "approved" reads as refused, "pending" included, so callers rule that one out
// first, as layout() does by making no status box for it.
QString statusWord(const QString &status)
{
    return status == QLatin1String("approved") ? translate("messages_accepted", QStringLiteral("Accepté"))
                                               : translate("messages_refused", QStringLiteral("Refusé"));
}

QString acceptText()
{
    return translate("messages_accept", QStringLiteral("Accepter"));
}

QString refuseText()
{
    return translate("messages_refuse", QStringLiteral("Refuser"));
}

// Must hold before imageUrl is dereferenced. An empty address counts as no image, so it takes no
// room in the bubble.
bool hasImage(const MessageModel &message)
{
    return message.imageUrl && !message.imageUrl->isEmpty();
}

int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Places `size` on the line at y: at the leading edge, the trailing edge or the centre of `within`.
QRect onLine(const QRect &within, int y, QSize size, Qt::Alignment side)
{
    // QRect::right() is left + width - 1, hence the + 1 below. In a line from 16 that is 400 wide,
    // a part of 100 lands at 16, at 316 on the trailing edge and at 166 in the centre.
    int x = within.left();
    if (side & Qt::AlignRight)
        x = within.right() + 1 - size.width();
    else if (side & Qt::AlignHCenter)
        x = within.left() + (within.width() - size.width()) / 2;
    return QRect(QPoint(x, y), size);
}

// Reflects a rectangle across the middle of the row for right-to-left; a part that was never
// placed comes back as it is, since a null rectangle is how the painters know to skip it.
QRect mirrored(Qt::LayoutDirection direction, const QRect &row, const QRect &rect)
{
    return rect.isNull() ? rect : QStyle::visualRect(direction, row, rect);
}

} // namespace

// The model and the context are kept as plain pointers and not owned: both must be non-null and
// outlive the delegate.
MessageBubbleDelegate::MessageBubbleDelegate(ChatRowModel *model, const ChatContext *context, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_context(context)
{
    // paintProgress() takes its angle from this clock, and elapsed() has no meaning before
    // start().
    m_spin.start();
}

QString MessageBubbleDelegate::statusOf(const MessageModel &message) const
{
    // Looked up with constFind() so that a message with no local answer passes nullopt, which is
    // not the same as an empty status.
    const auto local = m_context->localStatuses.constFind(message.id);
    return CustomRequest::status(
        message, local == m_context->localStatuses.constEnd() ? std::nullopt : std::optional<QString>(*local));
}

// Decides both whether the buttons get room in layout() and whether editorEvent() listens to a
// click. Once an answer is recorded locally, the status is no longer "pending" and the buttons go.
bool MessageBubbleDelegate::showsAnswers(const MessageModel &message) const
{
    return CustomRequest::isRequest(message) && !ChatContext::isBot(message) && !m_context->isMine(message)
        && statusOf(message) == QLatin1String("pending");
}

// Needs hasImage() to be true, as it dereferences imageUrl. It only looks in the cache and starts
// no loading; paintMessage() does that.
QSize MessageBubbleDelegate::imageSize(const MessageModel &message) const
{
    if (const auto image = ui::ImageCache::shared().cached(QUrl(*message.imageUrl)); image && !image->isNull()) {
        // Multiplied before dividing, to keep the whole-number ratio: 1000 x 500 gives 250 * 500 /
        // 1000 = 125. A tall 100 x 400 would give 1000 and is held to 360, a flat 1000 x 100 would
        // give 25 and is raised to 60.
        const int height = qBound(60, kImageWidth * image->height() / qMax(1, image->width()), 360);
        return {kImageWidth, height};
    }
    return {kImageWidth, kImagePlaceholderHeight};
}

// Collects the parts in the order they are stacked, sums their heights, fits the bubble around
// them and then walks down assigning rectangles. The row's height is not used, which is why
// sizeHint() can pass 0 to learn it.
BubbleLayout MessageBubbleDelegate::layout(const MessageModel &message, const QRect &row,
                                           Qt::LayoutDirection direction) const
{
    BubbleLayout l;
    const bool bot = ChatContext::isBot(message);
    const bool mine = !bot && m_context->isMine(message);
    // A row 800 wide leaves 768, so a message is capped at 420; a row 300 wide leaves 268, which
    // becomes the cap. The floor of 120 keeps the inner width positive in a very narrow view.
    const int available = qMax(120, row.width() - 2 * kRowPadding);
    const int maxBubble = qMin(bot ? kMaxBotBubble : kMaxBubble, available);
    const int maxInner = maxBubble - 2 * kBubblePadX;
    const Qt::Alignment side = bot ? Qt::AlignHCenter : mine ? Qt::AlignRight : Qt::AlignLeft;

    // Sizes first, then places, all left to right; mirrored at the end.
    QList<std::pair<QRect *, QSize>> parts;
    QSize headSize;
    QSize imageBox;
    QSize tagSize;
    QSize statusSize;
    QSize textSize;
    QSize buttonsSize;
    // A reply of the bot has a head in place of image, tag and status, so those rectangles stay
    // null for it.
    if (bot) {
        // 18 for the icon and 6 for the gap; paintBot() starts the label at the same 24.
        headSize = QSize(
            18 + 6 + advance(tagFont(), translate("messages_auto_reply", QStringLiteral("Réponse automatique"))), 18);
        parts.append({&l.head, headSize});
    } else {
        if (hasImage(message)) {
            imageBox = imageSize(message);
            imageBox.setWidth(qMin(imageBox.width(), maxInner));
            parts.append({&l.image, imageBox});
        }
        if (CustomRequest::isRequest(message)) {
            // Margin 8, icon 14, gap 4, label, margin 8. paintMessage() starts the label at 26,
            // the sum of the first three.
            tagSize = QSize(8 + 14 + 4 + advance(tagFont(), tagText()) + 8, kTagHeight);
            parts.append({&l.tag, tagSize});
            const QString status = statusOf(message);
            if (status != QLatin1String("pending")) {
                // Margin 8, icon 16, gap 6, word, margin 10. The painter starts the word at 30.
                int width = 8 + 16 + 6 + advance(statusFont(), statusWord(status)) + 10;
                int height = kStatusLine + 4;
                if (message.proposedPrice) {
                    // paintMessage() builds this same string again to draw it, so a change to its
                    // form belongs in both places.
                    const QString price = CurrencyHelper::format(*message.proposedPrice, m_context->currency)
                        + QStringLiteral(" · ")
                        + QString::number(message.proposedDuration.value_or(CustomRequest::kDefaultDuration))
                        + QStringLiteral(" min");
                    // A pixel to spare: the painter measures in fractions and would cut the end.
                    width = qMax(width, 10 + advance(AppFonts::text(12), price) + 11);
                    // The price line: the box grows from 26 to 44 pixels.
                    height += 18;
                }
                statusSize = QSize(qMin(width, maxInner), height);
                parts.append({&l.status, statusSize});
            }
        }
    }
    if (!message.text.isEmpty()) {
        textSize = wrappedTextSize(textFont(), maxInner, message.text);
        // One pixel more than measured, so rounding does not wrap the last word when the text is
        // drawn, yet never beyond the inner width.
        textSize.setWidth(qMin(textSize.width() + 1, maxInner));
        parts.append({&l.text, textSize});
    }
    // Every time reads "HH:mm": measured once, not converted to local time for each row laid out.
    const QSize timeSize(advance(timeFont(), QStringLiteral("00:00")) + 2, 14);
    parts.append({&l.time, timeSize});
    if (showsAnswers(message)) {
        const int accept = 12 + 18 + 6 + advance(buttonFont(), acceptText()) + 14;
        const int refuse = 14 + advance(buttonFont(), refuseText()) + 14;
        buttonsSize = QSize(accept + 8 + refuse, kButtonHeight);
        // Both buttons go in as one part, so they share a line and are aligned as a block; the
        // rectangle is split after placing.
        parts.append({&l.accept, buttonsSize});
    }

    int contentWidth = 0;
    int contentHeight = 0;
    for (const auto &[rect, size] : std::as_const(parts)) {
        contentWidth = qMax(contentWidth, size.width());
        contentHeight += size.height();
    }
    // The time is always among the parts, so the list is not empty here. A text of 40 and a time
    // of 14 give 54 + 6 = 60, a bubble of 80 and a row of 88.
    contentHeight += kPartGap * int(qMax<qsizetype>(0, parts.size() - 1));
    // Automatic replies take the full width allowed; other bubbles shrink to their widest part.
    const int bubbleWidth = bot ? maxBubble : qMin(maxBubble, contentWidth + 2 * kBubblePadX);
    const QRect lane(row.left() + kRowPadding, row.top() + kRowGap, available, 0);
    l.bubble = onLine(lane, row.top() + kRowGap, QSize(bubbleWidth, contentHeight + 2 * kBubblePadY), side);
    const QRect inner = l.bubble.adjusted(kBubblePadX, kBubblePadY, -kBubblePadX, -kBubblePadY);
    int y = inner.top();
    // Each pair points at a member of l, so writing through the pointer fills the result. The
    // order of appending is the order from top to bottom.
    for (const auto &[rect, size] : std::as_const(parts)) {
        *rect = onLine(inner, y, size, side);
        y += size.height() + kPartGap;
    }
    if (!l.accept.isNull()) {
        // Must be the same sum as the accept width measured above, or the remainder given to the
        // refuse button would not fit its label. With 120 and 90 the block is 218, and refuse
        // starts at 128 and gets 218 - 120 - 8 = 90.
        const int acceptWidth = 12 + 18 + 6 + advance(buttonFont(), acceptText()) + 14;
        const QRect both = l.accept;
        l.accept = QRect(both.left(), both.top(), acceptWidth, both.height());
        l.refuse = QRect(both.left() + acceptWidth + 8, both.top(), both.width() - acceptWidth - 8, both.height());
    }
    l.height = l.bubble.height() + 2 * kRowGap;
    // In a row 800 wide, an owner's bubble of 100 at x = 684 moves to x = 16. The parts are
    // reflected across the whole row as well, so they stay inside their bubble.
    if (direction == Qt::RightToLeft) {
        for (QRect *rect : {&l.bubble, &l.head, &l.image, &l.tag, &l.status, &l.text, &l.time, &l.accept, &l.refuse})
            *rect = mirrored(direction, row, *rect);
    }
    return l;
}

QSize MessageBubbleDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The viewport's width excludes a visible scroll bar; 600 serves when no item view is given.
    const int width = view ? view->viewport()->width() : 600;
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return {width, 0};
    const ChatRow &row = m_model->at(index.row());
    // A progress row carries no message to measure, so it is answered before row.message is read.
    if (row.kind == ChatRow::Kind::Progress)
        return {width, kProgressRowHeight};
    // Every row is measured at each layout of the list: a bubble is laid out again only when
    // something that sets its height changed.
    const MessageModel &message = row.message;
    // The key of the remembered height; the last 0 is the height itself, which sameAs() leaves
    // out. An image that reaches the cache may change imageHeight from 120 to its own, which
    // forces a new layout. Anything else that comes to affect the height must be added here and to
    // sameAs().
    const CachedHeight wanted{width,
                              option.direction,
                              statusOf(message),
                              message.proposedPrice.has_value(),
                              hasImage(message) ? imageSize(message).height() : 0,
                              qHash(message.text),
                              0};
    const auto cached = m_heights.constFind(message.id);
    if (cached != m_heights.constEnd() && cached->sameAs(wanted))
        return {width, cached->height};
    CachedHeight computed = wanted;
    computed.height = layout(message, QRect(0, 0, width, 0), option.direction).height;
    // Replaces the older entry of the same id, so a message has one height remembered, for its
    // latest width and state.
    m_heights.insert(message.id, computed);
    return {width, computed.height};
}

void MessageBubbleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const ChatRow &row = m_model->at(index.row());
    // The paint methods leave their pen, brush and font behind; the restore at the end keeps these
    // from the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (row.kind == ChatRow::Kind::Progress) {
        paintProgress(painter, option.rect);
    } else {
        // Worked out again from the actual rectangle, so the parts come in the view's coordinates.
        const BubbleLayout l = layout(row.message, option.rect, option.direction);
        if (ChatContext::isBot(row.message))
            paintBot(painter, row.message, l);
        else
            paintMessage(painter, row.message, l, option.direction);
    }
    painter->restore();
}

// Draws three quarters of a ring at the angle of this moment. Nothing here asks for the next
// frame, so it turns only as the row is repainted.
void MessageBubbleDelegate::paintProgress(QPainter *painter, const QRect &row) const
{
    QRectF ring(0, 0, 22, 22);
    ring.moveCenter(QRectF(row).center());
    painter->setPen(QPen(QColor::fromRgba(PageColors::kAccent), 3, Qt::SolidLine, Qt::RoundCap));
    // One turn a second: 250 ms gives 250 * 360 / 1000 = 90 degrees.
    const int start = int(m_spin.elapsed() % 1000) * 360 / 1000;
    // Qt counts angles in sixteenths of a degree and counterclockwise, so the minus makes the ring
    // turn clockwise.
    painter->drawArc(ring, -start * 16, 270 * 16);
}

void MessageBubbleDelegate::paintBot(QPainter *painter, const MessageModel &message, const BubbleLayout &l) const
{
    painter->setPen(QPen(QColor::fromRgba(kBotBorder), 1));
    painter->setBrush(QColor::fromRgba(PageColors::kPaleGreen));
    // Half a pixel inwards, so that the one-pixel border falls on whole pixels and stays inside
    // the bubble.
    painter->drawRoundedRect(QRectF(l.bubble).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QColor accent = QColor::fromRgba(PageColors::kAccent);
    MaterialIcon::paint(*painter, QRectF(l.head.left(), l.head.top(), 18, 18), QStringLiteral("smart_toy"), accent);
    painter->setPen(accent);
    painter->setFont(tagFont());
    const QString head = translate("messages_auto_reply", QStringLiteral("Réponse automatique"));
    painter->drawText(QRect(l.head.left() + 24, l.head.top(), l.head.width() - 24, l.head.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, head);
    if (!l.text.isNull()) {
        painter->setPen(QColor::fromRgba(PageColors::kText));
        painter->setFont(textFont());
        drawWrappedText(*painter, l.text, Qt::AlignHCenter, Qt::LeftToRight, message.text);
    }
    painter->setPen(QColor::fromRgba(PageColors::kLightGrey));
    painter->setFont(timeFont());
    painter->drawText(l.time, Qt::AlignCenter, timeText(message));
}

// Draws the parts whose rectangles layout() filled and skips the null ones. The rectangles are
// already mirrored; what lies inside them, icons and labels, is mirrored here with visualRect().
void MessageBubbleDelegate::paintMessage(QPainter *painter, const MessageModel &message, const BubbleLayout &l,
                                         Qt::LayoutDirection direction) const
{
    const bool mine = m_context->isMine(message);
    const QColor accent = QColor::fromRgba(PageColors::kAccent);
    QPainterPath card;
    card.addRoundedRect(QRectF(l.bubble).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    if (mine) {
        painter->fillPath(card, accent);
    } else {
        painter->fillPath(card, Qt::white);
        painter->setPen(QPen(QColor::fromRgba(PageColors::kBorder), 1));
        painter->drawPath(card);
    }
    // Turns the side into an absolute one, so the painter does not swap left and right a second
    // time.
    const Qt::Alignment side = QStyle::visualAlignment(direction, mine ? Qt::AlignRight : Qt::AlignLeft);

    if (!l.image.isNull()) {
        const QUrl url(*message.imageUrl);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(l.image), 10, 10);
        const auto image = ui::ImageCache::shared().cached(url);
        if (image && !image->isNull()) {
            // The clip that rounds the corners is undone at once, or the tag, the text and the
            // time below would be cut off by it.
            painter->save();
            painter->setClipPath(clip);
            painter->drawImage(QRectF(l.image), *image);
            painter->restore();
        } else {
            painter->fillPath(clip, QColor::fromRgba(PageColors::kBorder));
            // A picture known to have failed gets an icon and is not asked for again; otherwise
            // painting the row is what starts the loading, so images of rows not yet shown are not
            // fetched by this class.
            if (m_context->failedImages.contains(url))
                MaterialIcon::paint(*painter, QRectF(l.image.center() - QPointF(16, 16), QSizeF(32, 32)),
                                    QStringLiteral("broken_image"), QColor::fromRgba(PageColors::kLightGrey));
            else
                ui::ImageCache::shared().load(url);
        }
    }

    if (!l.tag.isNull()) {
        // On the owner's accent bubble the tag is a translucent white, since the pale green and
        // accent ink are meant for the white card.
        QColor fill = mine ? QColor(255, 255, 255, 40) : QColor::fromRgba(PageColors::kPaleGreen);
        QColor ink = mine ? QColor(255, 255, 255, 210) : accent;
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(l.tag), 8, 8);
        const QRect icon = QStyle::visualRect(direction, l.tag, QRect(l.tag.left() + 8, l.tag.top() + 4, 14, 14));
        MaterialIcon::paint(*painter, QRectF(icon), QStringLiteral("brush"), ink);
        painter->setPen(ink);
        painter->setFont(tagFont());
        const QRect label = QStyle::visualRect(
            direction, l.tag, QRect(l.tag.left() + 26, l.tag.top(), l.tag.width() - 32, l.tag.height()));
        painter->drawText(label, int(QStyle::visualAlignment(direction, Qt::AlignLeft)) | Qt::AlignVCenter, tagText());
    }

    if (!l.status.isNull()) {
        const QString status = statusOf(message);
        // The box exists only for an answered request, so what is not approved is drawn as
        // refused.
        const bool approved = status == QLatin1String("approved");
        const QColor ink = QColor::fromRgba(approved ? PageColors::kGreen : PageColors::kRed);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgba(approved ? kPaleGreenStatus : kPaleRedStatus));
        painter->drawRoundedRect(QRectF(l.status), 8, 8);
        const QRect icon =
            QStyle::visualRect(direction, l.status, QRect(l.status.left() + 8, l.status.top() + 5, 16, 16));
        MaterialIcon::paint(*painter, QRectF(icon),
                            approved ? QStringLiteral("check_circle") : QStringLiteral("cancel"), ink);
        painter->setPen(ink);
        painter->setFont(statusFont());
        const Qt::Alignment leading = QStyle::visualAlignment(direction, Qt::AlignLeft);
        painter->drawText(
            QStyle::visualRect(direction, l.status,
                               QRect(l.status.left() + 30, l.status.top() + 2, l.status.width() - 36, kStatusLine)),
            int(leading) | Qt::AlignVCenter, statusWord(status));
        // The same test as in layout(), which made the box 18 pixels taller for this line.
        if (message.proposedPrice) {
            const QString price = CurrencyHelper::format(*message.proposedPrice, m_context->currency)
                + QStringLiteral(" · ")
                + QString::number(message.proposedDuration.value_or(CustomRequest::kDefaultDuration))
                + QStringLiteral(" min");
            painter->setPen(QColor::fromRgba(PageColors::kText));
            painter->setFont(AppFonts::text(12));
            drawPlainText(*painter,
                          QStyle::visualRect(
                              direction, l.status,
                              QRect(l.status.left() + 10, l.status.top() + kStatusLine + 2, l.status.width() - 20, 18)),
                          leading | Qt::AlignVCenter, direction, price);
        }
    }

    if (!l.text.isNull()) {
        painter->setPen(mine ? QColor(Qt::white) : QColor::fromRgba(PageColors::kText));
        painter->setFont(textFont());
        drawWrappedText(*painter, l.text, side, direction, message.text);
    }

    painter->setPen(mine ? QColor(255, 255, 255, 190) : QColor::fromRgba(PageColors::kLightGrey));
    painter->setFont(timeFont());
    painter->drawText(l.time, int(side) | Qt::AlignVCenter, timeText(message));

    if (!l.accept.isNull()) {
        // Dimmed while an answer is under way; editorEvent() ignores clicks under the same flag.
        const qreal opacity = m_context->busy ? 0.45 : 1.0;
        painter->setOpacity(opacity);
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRoundedRect(QRectF(l.accept), 8, 8);
        const QRect icon =
            QStyle::visualRect(direction, l.accept, QRect(l.accept.left() + 12, l.accept.top() + 7, 18, 18));
        MaterialIcon::paint(*painter, QRectF(icon), QStringLiteral("check"), Qt::white);
        painter->setPen(Qt::white);
        painter->setFont(buttonFont());
        painter->drawText(
            QStyle::visualRect(direction, l.accept,
                               QRect(l.accept.left() + 36, l.accept.top(), l.accept.width() - 48, l.accept.height())),
            Qt::AlignCenter, acceptText());
        const QColor red = QColor::fromRgba(PageColors::kRed);
        painter->setPen(QPen(red, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(l.refuse).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setPen(red);
        painter->drawText(l.refuse, Qt::AlignCenter, refuseText());
        // Opacity belongs to the painter, so it is put back for whatever is drawn after the
        // buttons.
        painter->setOpacity(1.0);
    }
}

// Acts on the release of the left button and returns true only when an answer was hit; anything
// else is left to the view.
bool MessageBubbleDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= m_model->rowCount())
        return false;
    const ChatRow &row = m_model->at(index.row());
    // The kind is tested first, because a progress row has no message to ask about.
    if (row.kind != ChatRow::Kind::Message || !showsAnswers(row.message) || m_context->busy)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The same row rectangle and direction as in paint(), so the areas tested are the ones drawn,
    // mirrored ones included.
    const BubbleLayout l = layout(row.message, option.rect, option.direction);
    const QPoint at = mouse->position().toPoint();
    if (l.accept.contains(at)) {
        Q_EMIT acceptClicked(row.message.id);
        return true;
    }
    if (l.refuse.contains(at)) {
        Q_EMIT refuseClicked(row.message.id);
        return true;
    }
    return false;
}
