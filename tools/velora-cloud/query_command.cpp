/*
 * Answers one structured query, read from a JSON file, with a JSON object whose "documents" array
 * holds the matches. The results are gathered before anything is written, so a query that fails
 * prints no partial output.
 */
#include "command_line.h"
#include "commands.h"
#include "file_io.h"
#include "store.h"
#include "structured_query.h"

#include "platform/cloud/rest_json.h"
#include "platform/json/json_reader.h"
#include "platform/json/json_writer.h"
#include "platform/sync_wait.h"

namespace velora_cloud {

using json::JsonValue;
namespace rest_json = cloud::rest_json;

void runQuery(const CommandLine &line)
{
    line.expectPositional(0, {});
    line.allowOptions({QStringLiteral("json")});
    // Read and parsed before the store is opened, so a malformed query fails without touching the
    // database.
    const StructuredQuery query =
        parseStructuredQuery(json::parseJson(readWholeFile(line.requiredOption(QStringLiteral("json")))));
    const Store store(databaseFileOf(line), Store::Mode::MustExist);
    JsonValue documents = JsonValue::array();
    // A query known to match nothing skips the backend; the array stays empty and the output keeps
    // its shape.
    if (!query.matchesNothing) {
        for (const cloud::DocumentData &document : syncWait(store.backend()->runQuery(query.spec)))
            documents.append(rest_json::encodeDocument(document, document.path, kProjectId));
    }
    writeOutput({}, json::writeJson(JsonValue::object({{QStringLiteral("documents"), documents}})));
}

} // namespace velora_cloud
