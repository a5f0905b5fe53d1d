/*
 * Turns the colour scheme into the look of the whole application. The same scheme feeds two
 * outlets: a palette for what the base style paints, and a style sheet whose @ names are replaced
 * by colours. Applying the theme settles the fonts first, then sets style, palette, default font
 * and sheet in that order. Disabled text and fills use the same opacities in both outlets, so a
 * change to one belongs in the other as well.
 */
#include "theme/app_theme.h"

#include "theme/app_fonts.h"
#include "theme/font_registration.h"

#include "platform/ui/drop_down_style.h"
#include "platform/ui/reading_direction_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// HexRgb drops the alpha channel, so it serves opaque colours only. In the other form alpha is
// written as a whole number from 0 to 255, not as a fraction: an opacity of 0.12 comes out near
// 31. The literal rgba(0,0,0,18) in the sheet is on that same scale.
QString css(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// Replaces the alpha instead of multiplying it, with opacity from 0 to 1. The colour is taken by
// value, so the shared scheme stays unchanged.
QColor withAlpha(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return color;
}

} // namespace

QPalette AppTheme::palette()
{
    // Calls to setColor without a colour group fill the active, inactive and disabled groups
    // alike. The disabled colours must therefore come last, or these calls would overwrite them.
    const ColorScheme &s = scheme();
    QPalette p;
    const QColor page = QColor::fromRgb(kPageBackground);
    p.setColor(QPalette::Window, page);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, s.surfaceVariant);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, withAlpha(s.onSurfaceVariant, 0.7));
    p.setColor(QPalette::Button, s.surface);
    p.setColor(QPalette::ButtonText, s.primary);
    p.setColor(QPalette::BrightText, s.onError);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::LinkVisited, s.primary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.inverseOnSurface);
    p.setColor(QPalette::Mid, s.outline);
    p.setColor(QPalette::Midlight, s.outlineVariant);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, withAlpha(s.shadow, 0.3));
    // The sheet's @disabledText has this same 0.38, and its @disabledFill the 0.12 used for the
    // disabled highlight below.
    const QColor disabledText = withAlpha(s.onSurface, 0.38);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(s.onSurface, 0.12));
    return p;
}

QString AppTheme::styleSheet()
{
    const ColorScheme &s = scheme();
    // Border plus padding stays constant so that nothing shifts on focus: a field has 1 + 8 px
    // above its text at rest and 2 + 7 px when focused, and an outlined button's 1 + 8 px equals
    // the filled button's 9 px. Spin and date fields keep 28 px (27 px focused) on the right for
    // their buttons; those rules must follow the general field rules, whose padding shorthand
    // would otherwise win. Buttons without a variant property are filled. Qt does not re-evaluate
    // property selectors by itself when a property changes later, so variant and iconButton should
    // be set before the widget is first polished.
    QString sheet = QStringLiteral(R"(
QToolTip { background: @inverseSurface; color: @inverseOnSurface; border: none; padding: 4px 8px; border-radius: 4px; }
/* text-align spelled out: without it a wide button with an icon draws its text at the far end in right to left. */
QPushButton { background: @primary; color: @onPrimary; border: none; border-radius: 8px; padding: 9px 18px; font-weight: 600; text-align: center; }
QPushButton:hover { background: @primaryHover; }
QPushButton:pressed { background: @primaryPressed; }
QPushButton:disabled { background: @disabledFill; color: @disabledText; }
QPushButton[variant="outlined"] { background: transparent; color: @primary; border: 1px solid @outline; padding: 8px 17px; }
QPushButton[variant="outlined"]:hover, QPushButton[variant="text"]:hover { background: @primaryHoverVeil; }
QPushButton[variant="outlined"]:disabled { color: @disabledText; border-color: @disabledFill; background: transparent; }
QPushButton[variant="text"] { background: transparent; color: @primary; padding: 9px 12px; }
QPushButton[variant="text"]:disabled { color: @disabledText; background: transparent; }
QToolButton[iconButton="true"] { border: none; border-radius: 18px; background: transparent; }
QToolButton[iconButton="true"]:hover { background: rgba(0,0,0,18); }
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QComboBox {
  background: white; color: @onSurface; border: 1px solid @outlineVariant; border-radius: 8px; padding: 8px 12px;
  selection-background-color: @primaryContainer; selection-color: @onPrimaryContainer; }
QTextEdit, QPlainTextEdit { padding: 4px 6px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QComboBox:focus {
  border: 2px solid @primary; padding: 7px 11px; }
QTextEdit:focus, QPlainTextEdit:focus { padding: 3px 5px; }
QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled { color: @disabledText; background: @page; }
/* The list opens under the field at the height of its entries: the menu-like list of the base style comes out too short under some window managers and hides half of its last entry. */
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView::item { min-height: 32px; padding: 0 12px; border: none; background: white; color: @onSurface; }
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover { background: @primaryContainer; color: @onPrimaryContainer; }
QComboBox::drop-down { border: none; width: 28px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/theme/icons/arrow_drop_down.svg); width: 20px; height: 20px; }
QComboBox QAbstractItemView { background: white; border: 1px solid @outlineVariant; selection-background-color: @primaryContainer; selection-color: @onPrimaryContainer; outline: none; }
QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit { padding-right: 28px; }
QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { padding-right: 27px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 24px; border: none; background: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; margin: 4px 4px 0 0; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin: 0 4px 4px 0; }
QAbstractSpinBox::up-arrow { image: url(:/theme/icons/arrow_drop_up.svg); width: 18px; height: 18px; }
QAbstractSpinBox::down-arrow { image: url(:/theme/icons/arrow_drop_down.svg); width: 18px; height: 18px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::down-arrow:disabled { image: none; }
QDateTimeEdit::drop-down { border: none; width: 28px; subcontrol-origin: border; subcontrol-position: center right; }
QDateTimeEdit::down-arrow { image: url(:/theme/icons/arrow_drop_down.svg); width: 20px; height: 20px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: @scrollHandle; border-radius: 3px; }
QScrollBar::handle:hover { background: @scrollHandleHover; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollArea { background: transparent; border: none; }
QCheckBox::indicator:checked { image: url(:/theme/icons/check.svg); background: @primary; border: 2px solid @primary; border-radius: 3px; width: 14px; height: 14px; }
QCheckBox::indicator:unchecked { background: white; border: 2px solid @onSurfaceVariant; border-radius: 3px; width: 14px; height: 14px; }
)");
    // Order matters, because each replacement also hits longer names that begin with the token.
    // With @primary first, @primaryContainer would become a colour followed by the word Container.
    // So @primaryHoverVeil precedes @primaryHover, both precede @primary, and each Variant or
    // Container name precedes its short form. A new token goes ahead of any token that is a prefix
    // of it. A name used in the sheet but not listed here would stay in the text and reach Qt's
    // parser unresolved.
    const QList<std::pair<QString, QColor>> tokens{
        {QStringLiteral("@primaryHoverVeil"), withAlpha(s.primary, 0.08)},
        {QStringLiteral("@primaryHover"), s.primary.lighter(112)},
        {QStringLiteral("@primaryPressed"), s.primary.darker(110)},
        {QStringLiteral("@primaryContainer"), s.primaryContainer},
        {QStringLiteral("@onPrimaryContainer"), s.onPrimaryContainer},
        {QStringLiteral("@primary"), s.primary},
        {QStringLiteral("@onPrimary"), s.onPrimary},
        {QStringLiteral("@inverseSurface"), s.inverseSurface},
        {QStringLiteral("@inverseOnSurface"), s.inverseOnSurface},
        {QStringLiteral("@onSurfaceVariant"), s.onSurfaceVariant},
        {QStringLiteral("@onSurface"), s.onSurface},
        {QStringLiteral("@outlineVariant"), s.outlineVariant},
        {QStringLiteral("@outline"), s.outline},
        {QStringLiteral("@disabledFill"), withAlpha(s.onSurface, 0.12)},
        {QStringLiteral("@disabledText"), withAlpha(s.onSurface, 0.38)},
        {QStringLiteral("@scrollHandleHover"), withAlpha(s.onSurface, 0.35)},
        {QStringLiteral("@scrollHandle"), withAlpha(s.onSurface, 0.2)},
        {QStringLiteral("@page"), QColor::fromRgb(kPageBackground)},
    };
    // The inserted colours contain no @, so a later pass cannot match inside an earlier result.
    for (const auto &[token, color] : tokens)
        sheet.replace(token, css(color));
    return sheet;
}

void AppTheme::apply(QApplication &application)
{
    // A registration under way on another thread is waited for where the first text is built;
    // the default font below only names its family.
    if (!FontRegistration::runningInBackground())
        AppFonts::registerAll();
    // The application takes ownership of the outermost style. Switching styles can put the palette
    // back to default colours, so the palette is set only after this.
    application.setStyle(
        new ui::DropDownStyle(new ui::ReadingDirectionStyle(QStyleFactory::create(QStringLiteral("Fusion")))));
    application.setPalette(palette());
    // This font lists the Arabic family next to the Latin one, so its fallback does not depend on
    // the substitutions made by registerAll, which may have been skipped above. The sheet sets no
    // family or size, which leaves both to this default.
    application.setFont(AppFonts::text(14));
    application.setStyleSheet(styleSheet());
}
