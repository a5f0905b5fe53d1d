#pragma once

#include "models/client_summary_model.h"
#include "models/salon_model.h"
#include "platform/state/async_value.h"
#include "providers/periods.h"
#include "screens/clients/client_rows.h"

#include <QWidget>

#include <array>
#include <optional>

class BlacklistView;
class ClientTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace state {
class Container;
}
namespace ui {
class ChoiceChip;
}

// The salon's clients of a period as the server sums them up, in two tabs (clients with an
// account, walk-ins) sortable and searchable, and the salon's blacklist in a third. The tab,
// sort and search stay as the owner left them while the list reloads.
class ClientsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ClientsScreen(state::Container &container, QWidget *parent = nullptr);

    ClientsTab tab() const { return m_tab; }
    ClientSort sort() const { return m_sort; }

private:
    void showSummaries(const state::AsyncValue<QList<ClientSummaryModel>> &summaries);
    void setTab(ClientsTab tab);
    void setPeriod(ClientsPeriod period);
    // Rows rebuilt from the choices; `inPlace` keeps the view's place (a new list arrived).
    void refreshRows(bool inPlace);
    void refreshTexts();

    state::Container &m_container;
    ClientDirectory m_directory;
    ClientsTab m_tab = ClientsTab::App;
    ClientSort m_sort = ClientSort::Revenue;
    QString m_search;
    ClientsPeriod m_period = ClientsPeriod::last6Months;
    // The period of the list on show.
    ClientsPeriod m_listPeriod = ClientsPeriod::last6Months;
    QString m_currency = QStringLiteral("MAD");

    QStackedWidget *m_states;
    QLabel *m_error;
    QLabel *m_title;
    QLabel *m_count;
    std::array<ui::ChoiceChip *, 3> m_periodChips{};
    QWidget *m_periodRow;
    std::array<ui::ChoiceChip *, 3> m_tabChips{};
    QWidget *m_searchRow;
    QLineEdit *m_searchField;
    QComboBox *m_sortMenu;
    QStackedWidget *m_content;
    ClientTable *m_table;
    QLabel *m_emptyText;
    BlacklistView *m_blacklist;
};
