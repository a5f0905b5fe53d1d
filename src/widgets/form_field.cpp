/*
 * Stacks a caption, an input widget and an error label that starts hidden in one column. The
 * setters write straight to the labels, and error() reads the text back from its label, so there
 * is no second copy to keep in step.
 */
#include "widgets/form_field.h"

#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"
#include "widgets/desktop_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kCaption = 0xFF475569;
constexpr QRgb kRed = 0xFFDC2626;

} // namespace

FormField::FormField(const QString &objectName, QWidget *field, QWidget *parent)
    : QWidget(parent), m_caption(ui::plainLabel(objectName + QStringLiteral("Caption"),
                                                AppFonts::text(13, QFont::DemiBold), kCaption, this)),
      m_field(field), m_error(ui::plainLabel(objectName + QStringLiteral("Error"), AppFonts::text(12), kRed, this))
{
    setObjectName(objectName);
    m_caption->setWordWrap(true);
    m_error->setWordWrap(true);
    m_error->hide();
    m_caption->setBuddy(field);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_caption);
    column->addWidget(field);
    column->addWidget(m_error);
}

void FormField::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // Assistive tools announce the field by the same words that stand above it.
    m_field->setAccessibleName(caption);
}

void FormField::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    // Comes after the label is made visible, and only for a real message: clearing an error asks
    // for no move.
    if (!error.isEmpty())
        DesktopDialog::bringIntoView(this);
}

QString FormField::error() const
{
    return m_error->text();
}
