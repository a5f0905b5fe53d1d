#pragma once

class DatabaseService;
class MessageService;

// The services the cells call: one of each for the whole run, on the default app, made on first use.
const DatabaseService &databaseService();
const MessageService &messageService();
