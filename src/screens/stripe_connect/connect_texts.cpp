/*
 * Turns the codes of a card-payment account into text for the salon's owner. Both public functions
 * try the translation table first through one shared helper, then look the raw code up in a
 * built-in French table. They differ in the last step, where an unknown code is shown with a
 * prefix or bare. Neither keeps state beyond the two constant tables.
 */
#include "screens/stripe_connect/connect_texts.h"

#include "services/app_localizations.h"

#include <QHash>

namespace {

// Built on the first call and kept for the life of the program. Callers compare constFind() of one
// call with constEnd() of another, which works because both calls return a reference to the same
// table; returning a copy would break that.
const QHash<QString, QString> &frenchReasons()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("requirements.past_due"),
         QStringLiteral("Informations manquantes — complétez la configuration Stripe.")},
        {QStringLiteral("requirements.pending_verification"),
         QStringLiteral("Stripe vérifie vos informations. Cela peut prendre quelques minutes.")},
        {QStringLiteral("under_review"), QStringLiteral("Votre compte est en cours d'examen par Stripe.")},
        {QStringLiteral("rejected.fraud"),
         QStringLiteral("Compte rejeté pour suspicion de fraude. Contactez le support Stripe.")},
        {QStringLiteral("rejected.terms_of_service"), QStringLiteral("Compte rejeté pour non-respect des CGU Stripe.")},
        {QStringLiteral("rejected.listed"), QStringLiteral("Compte rejeté (figurant sur une liste de sanctions).")},
        {QStringLiteral("rejected.other"), QStringLiteral("Compte rejeté par Stripe.")},
        {QStringLiteral("listed"), QStringLiteral("Compte signalé. Contactez le support Stripe.")},
    };
    return table;
}

// Keyed by the raw code with its dots, unlike the translation keys. Several codes may share one
// text: the day, month and year of birth all read "Date de naissance".
const QHash<QString, QString> &frenchRequirements()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("individual.verification.document"), QStringLiteral("Pièce d'identité")},
        {QStringLiteral("individual.verification.additional_document"),
         QStringLiteral("Pièce d'identité complémentaire")},
        {QStringLiteral("tos_acceptance.date"), QStringLiteral("Acceptation des CGU Stripe")},
        {QStringLiteral("tos_acceptance.ip"), QStringLiteral("Acceptation des CGU Stripe")},
        {QStringLiteral("external_account"), QStringLiteral("Compte bancaire pour les virements")},
        {QStringLiteral("individual.first_name"), QStringLiteral("Prénom")},
        {QStringLiteral("individual.last_name"), QStringLiteral("Nom")},
        {QStringLiteral("individual.dob.day"), QStringLiteral("Date de naissance")},
        {QStringLiteral("individual.dob.month"), QStringLiteral("Date de naissance")},
        {QStringLiteral("individual.dob.year"), QStringLiteral("Date de naissance")},
        {QStringLiteral("individual.ssn_last_4"), QStringLiteral("4 derniers chiffres du SSN")},
        {QStringLiteral("individual.id_number"), QStringLiteral("Numéro d'identification")},
        {QStringLiteral("individual.email"), QStringLiteral("Adresse e-mail")},
        {QStringLiteral("individual.phone"), QStringLiteral("Numéro de téléphone")},
        {QStringLiteral("individual.address.line1"), QStringLiteral("Adresse")},
        {QStringLiteral("individual.address.line2"), QStringLiteral("Complément d'adresse")},
        {QStringLiteral("individual.address.city"), QStringLiteral("Ville")},
        {QStringLiteral("individual.address.state"), QStringLiteral("État / Région")},
        {QStringLiteral("individual.address.postal_code"), QStringLiteral("Code postal")},
        {QStringLiteral("business_profile.url"), QStringLiteral("Site web du salon")},
        {QStringLiteral("business_profile.mcc"), QStringLiteral("Catégorie d'activité")},
        {QStringLiteral("business_profile.product_description"), QStringLiteral("Description de l'activité")},
    };
    return table;
}

// Gives nullopt whenever the caller should go on to its French text: no table, no entry, or an
// entry that merely echoes its key.
std::optional<QString> translated(const QString &prefix, const QString &code, const AppLocalizations *table)
{
    if (!table)
        return std::nullopt;
    // Dots inside the code become underscores while those of the prefix stay:
    // "requirements.past_due" is looked up as
    // "stripe_connect.disabled_reason.requirements_past_due". The replacement runs on a copy
    // because replace() changes the string in place and the callers still need the original code.
    const QString key = prefix + QString(code).replace(QLatin1Char('.'), QLatin1Char('_'));
    const std::optional<QString> text = table->tr(key);
    if (!text || *text == key)
        return std::nullopt;
    return text;
}

} // namespace

QString translateDisabledReason(const QString &code, const AppLocalizations *table)
{
    if (const auto text = translated(QStringLiteral("stripe_connect.disabled_reason."), code, table))
        return *text;
    if (const auto french = frenchReasons().constFind(code); french != frenchReasons().constEnd())
        return *french;
    // An unknown reason stands alone as a sentence on the card, so it is prefixed to show where it
    // comes from.
    return QStringLiteral("Stripe : ") + code;
}

QString translateRequirement(const QString &code, const AppLocalizations *table)
{
    if (const auto text = translated(QStringLiteral("stripe_connect.requirement."), code, table))
        return *text;
    if (const auto french = frenchRequirements().constFind(code); french != frenchRequirements().constEnd())
        return *french;
    // An unknown requirement stays bare, as it is shown as one entry of a list.
    return code;
}
