#pragma once

namespace velora_cloud {

class CommandLine;

// One function per command; each throws ToolError (or the platform's errors) on failure
// and leaves the database as it was.
void runAddOwner(const CommandLine &line);
void runAddClient(const CommandLine &line);
void runSeedDemo(const CommandLine &line);
void runExport(const CommandLine &line);
void runImport(const CommandLine &line);
void runQuery(const CommandLine &line);
void runOutbox(const CommandLine &line);
void runResetPassword(const CommandLine &line);

} // namespace velora_cloud
