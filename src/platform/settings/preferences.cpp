#include "platform/settings/preferences.h"

#include <QSettings>

namespace settings {

Preferences::Preferences() : m_settings(std::make_unique<QSettings>()) {}

Preferences::Preferences(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

Preferences::~Preferences() = default;

std::optional<QString> Preferences::string(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// Written at once: the application may be closed abruptly, and the setting must survive.
void Preferences::setString(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

std::optional<bool> Preferences::boolean(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // INI files and the registry give booleans back as text.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void Preferences::setBoolean(const QString &key, bool value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

} // namespace settings
