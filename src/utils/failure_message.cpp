/*
 * Turns a caught exception into a sentence for the salon's owner. The exception is rethrown to
 * learn its type: a function error raised on purpose keeps its own message, and other errors are
 * logged and replaced by a translated sentence for their kind. The errorLine() functions put the
 * translated word for an error in front.
 */
#include "utils/failure_message.h"

#include "models/record_error.h"
#include "platform/functions/function_error.h"
#include "platform/state/error_text.h"
#include "services/app_localizations.h"

#include <QDebug>

namespace {

FailureKind kindOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RecordError &) {
        // Decided here, ahead of failureKind(), so that an unreadable record counts as damaged
        // data.
        return FailureKind::Damaged;
    } catch (...) {
        return failureKind(std::current_exception());
    }
}

// A function raises these codes on purpose, with a message for the person at the screen; the
// others come from the call itself (no answer, a crash) and carry the machinery's words.
bool isWrittenForTheOwner(const functions::FunctionError &error)
{
    // Without a default label, the compiler can warn when a new kind has not been sorted into one
    // of the two groups.
    switch (failureKindOfCode(error.code())) {
    case FailureKind::Busy:
    case FailureKind::Refused:
    case FailureKind::NotFound:
    case FailureKind::NotAllowed: return true;
    case FailureKind::Unreachable:
    case FailureKind::TimedOut:
    case FailureKind::Damaged:
    case FailureKind::Other: break;
    }
    return false;
}

void logShown(std::exception_ptr error)
{
    // The log gets the error's technical text, which the sentence on screen leaves out.
    qWarning().noquote() << "Failure shown to the owner:" << state::errorText(error);
}

} // namespace

// Other has no sentence of its own in the switch and goes on to the general one at the end.
QString failureKindText(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Busy:
        return translate("error_busy",
                         QStringLiteral("Les données sont occupées par une autre opération. "
                                        "Réessayez dans un instant."));
    case FailureKind::Unreachable:
        return translate("error_unreachable",
                         QStringLiteral("Connexion au service impossible. Vérifiez votre "
                                        "connexion Internet puis réessayez."));
    case FailureKind::TimedOut:
        return translate("error_timed_out",
                         QStringLiteral("Le service met trop de temps à répondre. Vérifiez "
                                        "votre connexion puis réessayez."));
    case FailureKind::Refused:
        return translate("error_refused",
                         QStringLiteral("L'opération a été refusée. Vérifiez les informations, "
                                        "actualisez la page puis réessayez."));
    case FailureKind::NotFound:
        return translate("error_not_found",
                         QStringLiteral("L'élément demandé est introuvable ; il a peut-être "
                                        "été supprimé. Actualisez la page."));
    case FailureKind::NotAllowed:
        return translate("error_not_allowed",
                         QStringLiteral("Vous n'avez pas l'autorisation pour cette opération. "
                                        "Reconnectez-vous puis réessayez."));
    case FailureKind::Damaged:
        return translate("error_damaged",
                         QStringLiteral("Des données enregistrées sont illisibles. Contactez "
                                        "l'assistance si le problème persiste."));
    case FailureKind::Other: break;
    }
    return translate("error_unexpected",
                     QStringLiteral("Une erreur inattendue s'est produite. Réessayez ; si "
                                    "elle persiste, contactez l'assistance."));
}

QString failureMessage(std::exception_ptr error)
{
    // Must come first: rethrowing a null exception pointer is undefined. No error gives an empty
    // text.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const functions::FunctionError &failure) {
        // A message shown as it is returns at once and is not logged. A function error with an
        // empty message, or of a kind not meant for the owner, leaves the try block and is told by
        // its kind.
        if (isWrittenForTheOwner(failure) && !failure.message().isEmpty())
            return failure.message();
    } catch (...) {
        // Told by its kind below.
    }
    logShown(error);
    return failureKindText(kindOf(error));
}

// The fallback serves only for an empty message. With a message present, failureMessage() still
// decides whether to show it: a refusal's words appear as they are, while those of a timeout give
// way to a sentence by kind.
QString functionFailureMessage(const functions::FunctionError &error, const QString &fallback)
{
    if (error.message().isEmpty())
        return fallback;
    // Wrapped in an exception pointer so that it passes through the same choice and logging as a
    // caught error.
    return failureMessage(std::make_exception_ptr(error));
}

QString errorLine(const QString &what)
{
    return translate("common_error", QStringLiteral("Erreur")) + QStringLiteral(": ") + what;
}

QString errorLine(std::exception_ptr error)
{
    return errorLine(failureMessage(error));
}
