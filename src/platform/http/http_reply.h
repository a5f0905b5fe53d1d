#pragma once

#include <QString>

namespace http {

// What a server answered: any status counts as an answer, 404 and 500 included.
struct HttpReply
{
    int status = 0;
    QString body; // decoded as UTF-8
};

} // namespace http
