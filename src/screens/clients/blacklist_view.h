#pragma once

#include "models/salon_model.h"
#include "platform/state/async_value.h"
#include "platform/subscription.h"
#include "screens/clients/blacklist_entry.h"
#include "widgets/keyed_list_model.h"

#include <QCoro/QCoroTask>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class WriteGuard;

// The rows of the blacklist, in the order they were added.
class BlacklistModel : public KeyedListModel<BlacklistEntry>
{
public:
    explicit BlacklistModel(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// Paints one blocked client and reports clicks on its "Débloquer" button.
class BlacklistDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 78;

    explicit BlacklistDelegate(BlacklistModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where a row's "Débloquer" button is drawn.
    static QRect unblockButton(const QRect &row, Qt::LayoutDirection direction);

Q_SIGNALS:
    void unblockClicked(int row);

private:
    BlacklistModel *m_model;
};

// The salon's blocked clients, read live from the salon document while the view is shown:
// blocking adds an entry, "Débloquer" removes that exact entry. Both are single updates of the
// field made by the database, so changes made elsewhere at the same time are kept.
class BlacklistView : public QWidget
{
    Q_OBJECT
public:
    explicit BlacklistView(QWidget *parent = nullptr);

    void setSalon(const state::AsyncValue<std::optional<SalonModel>> &salon);
    BlacklistModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void listen();
    void showEntries(QList<BlacklistEntry> entries);
    void refreshTexts();
    void showBlockDialog();
    QCoro::Task<> unblock(BlacklistEntry entry);

    std::optional<QString> m_salonId;
    Subscription m_subscription;
    QString m_listenedSalonId;
    QStackedWidget *m_states;
    QLabel *m_error;
    QLabel *m_count;
    QPushButton *m_addButton;
    QStackedWidget *m_listStates;
    QLabel *m_emptyText;
    BlacklistModel *m_model;
    BlacklistDelegate *m_delegate;
    QListView *m_list;
    WriteGuard *m_guard;
};
