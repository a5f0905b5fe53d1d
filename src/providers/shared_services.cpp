/*
 * Each service is a function-local static, built on the first call and shared by later callers.
 */
#include "providers/shared_services.h"

#include "services/database_service.h"
#include "services/message_service.h"

const DatabaseService &databaseService()
{
    static const DatabaseService service;
    return service;
}

const MessageService &messageService()
{
    static const MessageService service;
    return service;
}
