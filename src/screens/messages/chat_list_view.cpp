/*
 * Keeps short contents at the bottom of a list by widening its top margin.
 */
#include "screens/messages/chat_list_view.h"

ChatListView::ChatListView(QWidget *parent) : QListView(parent) {}

void ChatListView::updateGeometries()
{
    QListView::updateGeometries();
    // The viewport is already shorter by the current gap, so that is added back: 500 + 100 is 600,
    // and contents of 450 then need 150.
    const int area = viewport()->height() + m_topGap;
    const int gap = qMax(0, area - contentsSize().height());
    if (gap != m_topGap) {
        m_topGap = gap;
        setViewportMargins(0, gap, 0, 0);
    }
}
