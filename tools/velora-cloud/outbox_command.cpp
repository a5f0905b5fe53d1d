/*
 * Prints the messages of the outbox that are still within the retention time. They are filtered by
 * age, formatted into one byte array and written in a single call, so a failure while reading
 * leaves no partial listing.
 */
#include "command_line.h"
#include "commands.h"
#include "file_io.h"
#include "store.h"

#include <platform/cloud/embedded/outbox.h>

namespace velora_cloud {

void runOutbox(const CommandLine &line)
{
    line.expectPositional(0, {});
    line.allowOptions({});
    const Store store(databaseFileOf(line), Store::Mode::MustExist);
    QByteArray out;
    // The outbox forgets a message only when another comes; older ones are not shown either.
    const qint64 oldest = cloud::Timestamp::now().toMicros() - embedded::Outbox::kRetentionSeconds * 1000 * 1000;
    QList<embedded::OutboxMessage> messages = embedded::Outbox(store.sqlite()).messages();
    // Both sides are in microseconds. A message exactly as old as the retention time counts as
    // expired.
    messages.removeIf([&](const embedded::OutboxMessage &message) { return message.sentAt.toMicros() <= oldest; });
    if (messages.isEmpty())
        out.append("The outbox is empty.\n");
    for (const embedded::OutboxMessage &message : messages) {
        out.append(
            QStringLiteral("%1  %2  %3\n").arg(message.sentAt.toRfc3339(), message.kind, message.recipient).toUtf8());
        // Indenting sets the body off from the heading line. A body that ends in a newline gives
        // one more line holding only the indent.
        for (const QString &bodyLine : message.body.split(QLatin1Char('\n')))
            out.append("    ").append(bodyLine.toUtf8()).append('\n');
        out.append('\n');
    }
    writeOutput({}, out);
}

} // namespace velora_cloud
