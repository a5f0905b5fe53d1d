#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class EntryCard;
class EntryListModel;
class QAbstractItemView;

// Sizes each row of a catalogue list to its card and gives the rows in view a card of their own.
class EntryCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kGap = 4;
    using CardFactory = std::function<EntryCard *(QWidget *parent)>;

    EntryCardDelegate(const EntryListModel *model, QAbstractItemView *view, CardFactory factory);
    ~EntryCardDelegate() override;

    void setCurrency(const QString &currency) { m_currency = currency; }
    // The entries changed: their heights are measured again.
    void forgetHeights();

    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

Q_SIGNALS:
    void editRequested(qsizetype position);
    void deleteRequested(qsizetype position);

private:
    int cardWidth() const;

    const EntryListModel *m_model;
    QAbstractItemView *m_view;
    CardFactory m_factory;
    // A card never painted, filled with a row's entry to learn the row's height, made when
    // first needed; the heights measured, by entry position and width.
    mutable std::unique_ptr<EntryCard> m_measure;
    mutable QHash<std::pair<qsizetype, int>, int> m_heights;
    QString m_currency = QStringLiteral("MAD");
};
