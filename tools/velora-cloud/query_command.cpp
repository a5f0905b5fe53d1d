#include "command_line.h"
#include "commands.h"
#include "file_io.h"
#include "json_reader.h"
#include "json_writer.h"
#include "platform/sync_wait.h"
#include "rest_json.h"
#include "store.h"
#include "structured_query.h"

namespace velora_cloud {

void runQuery(const CommandLine &line)
{
    line.expectPositional(0, {});
    line.allowOptions({QStringLiteral("json")});
    const cloud::QuerySpec spec =
        parseStructuredQuery(parseJson(readWholeFile(line.requiredOption(QStringLiteral("json")))));
    const Store store(databaseFileOf(line), Store::Mode::MustExist);
    JsonValue documents = JsonValue::array();
    for (const cloud::DocumentData &document : syncWait(store.backend()->runQuery(spec)))
        documents.append(rest_json::encodeDocument(document));
    writeOutput({}, writeJson(JsonValue::object({{QStringLiteral("documents"), documents}})));
}

} // namespace velora_cloud
