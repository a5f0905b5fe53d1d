#pragma once

#include "platform/stream.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

// A stream source the test drives: every listen opens a channel named by the stream, logged
// as "open:name" and "close:name". A closed channel can still be fed, as a value that was
// already on its way when the subscription ended.
template<typename T>
class FakeSource
{
public:
    struct Channel
    {
        QString name;
        typename Stream<T>::OnData onData;
        typename Stream<T>::OnError onError;
        bool open = true;
    };

    Stream<T> stream(const QString &name)
    {
        return Stream<T>([this, name](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto channel = std::make_shared<Channel>(Channel{name, std::move(onData), std::move(onError)});
            m_channels.push_back(channel);
            log << QStringLiteral("open:") + name;
            return Subscription([this, channel] {
                channel->open = false;
                log << QStringLiteral("close:") + channel->name;
            });
        });
    }

    void emitValue(const QString &name, const T &value)
    {
        for (const auto &channel : openChannels(name))
            channel->onData(value);
    }

    void fail(const QString &name, const QString &message)
    {
        for (const auto &channel : openChannels(name))
            channel->onError(std::make_exception_ptr(std::runtime_error(message.toStdString())));
    }

    // The index-th channel ever opened, open or not.
    void emitLate(int index, const T &value) { m_channels.at(index)->onData(value); }

    int openCount() const
    {
        int count = 0;
        for (const auto &channel : m_channels)
            count += channel->open;
        return count;
    }

    QStringList log;

private:
    std::vector<std::shared_ptr<Channel>> openChannels(const QString &name) const
    {
        std::vector<std::shared_ptr<Channel>> result;
        for (const auto &channel : m_channels) {
            if (channel->open && channel->name == name)
                result.push_back(channel);
        }
        return result;
    }

    std::vector<std::shared_ptr<Channel>> m_channels;
};
