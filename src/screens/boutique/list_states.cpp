/*
 * Stacks four pages and shows one at a time, by index. The owner of the list decides which state
 * holds and calls the matching method; nothing here watches the list. The owner also supplies the
 * empty page's text, whereas the error line is composed here.
 */
#include "screens/boutique/list_states.h"

#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "utils/failure_message.h"
#include "widgets/empty_state.h"

#include <QLabel>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;
constexpr QRgb kRed = 0xFFF44336;

// The values are stack indexes, so they must follow the order in which the constructor adds the
// pages.
enum Page { kLoadingPage, kErrorPage, kEmptyPage, kListPage };

} // namespace

ListStates::ListStates(const QString &namePrefix, const QString &emptyIcon, QWidget *list, QWidget *parent)
    : QStackedWidget(parent),
      m_errorText(ui::plainLabel(namePrefix + QStringLiteral("Error"), AppFonts::text(14), kRed, nullptr)),
      m_emptyText(ui::plainLabel(namePrefix + QStringLiteral("Empty"), AppFonts::text(15), kGrey, nullptr))
{
    auto *ring = new ui::ProgressRing;
    ring->setObjectName(namePrefix + QStringLiteral("Loading"));
    addWidget(ui::centredPage({ring}));

    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    addWidget(m_errorText);
    addWidget(emptyState(emptyIcon, 64, m_emptyText, nullptr));
    addWidget(list);
}

void ListStates::showLoading()
{
    setCurrentIndex(kLoadingPage);
}

void ListStates::showError(const QString &failure)
{
    // Kept apart from the line shown, so that retranslate() can compose that line again after a
    // change of language.
    m_failure = failure;
    retranslate();
    setCurrentIndex(kErrorPage);
}

void ListStates::showEmpty()
{
    setCurrentIndex(kEmptyPage);
}

void ListStates::setEmptyText(const QString &text)
{
    m_emptyText->setText(text);
}

void ListStates::showList()
{
    setCurrentIndex(kListPage);
}

void ListStates::retranslate()
{
    m_errorText->setText(errorLine(m_failure));
}
