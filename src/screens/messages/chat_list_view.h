#pragma once

#include <QListView>

// The list of a chat's messages. While they do not fill it, they sit at its bottom, above the
// input, as the newest always does.
class ChatListView : public QListView
{
    Q_OBJECT
public:
    explicit ChatListView(QWidget *parent = nullptr);

    int topGap() const { return m_topGap; }

protected:
    void updateGeometries() override;

private:
    int m_topGap = 0;
};
