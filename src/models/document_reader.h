#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace cloud {
class DocumentSnapshot;
}

// Typed access to the fields of one stored document (or of one embedded map).
// A key that is missing or holds null gives the default (or nothing); a present key of
// another type throws RecordError naming the document and the field.
class DocumentReader
{
public:
    // origin names the document in error messages ("salons/abc").
    DocumentReader(QString origin, const cloud::ValueMap &data);

    // The value of key, or nullptr when it is missing or null.
    const cloud::Value *present(const QString &key) const;
    QString origin() const { return m_origin; }

    QString string(const QString &key, const QString &fallback = {}) const;
    std::optional<QString> optionalString(const QString &key) const;
    bool boolean(const QString &key, bool fallback) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    // A stored integer only: a real, even 2.0, fails.
    qint64 integer(const QString &key, qint64 fallback) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    // Any number; a real is cut to its integer part.
    qint64 truncatedInteger(const QString &key, qint64 fallback) const;
    // Any number as a real.
    double real(const QString &key, double fallback) const;
    std::optional<double> optionalReal(const QString &key) const;
    cloud::Timestamp timestamp(const QString &key, const cloud::Timestamp &fallback) const;
    std::optional<cloud::Timestamp> optionalTimestamp(const QString &key) const;
    cloud::Timestamp requiredTimestamp(const QString &key) const;
    // A list whose elements must all be text.
    QStringList stringList(const QString &key) const;
    std::optional<QStringList> optionalStringList(const QString &key) const;
    // A list whose elements must all be maps.
    QList<cloud::ValueMap> mapList(const QString &key) const;
    cloud::ValueMap map(const QString &key, const cloud::ValueMap &fallback = {}) const;

    // Error helpers for conversions the typed accessors do not cover.
    [[noreturn]] void failType(const QString &key, const QString &expected, const cloud::Value &found) const;
    [[noreturn]] void failElement(const QString &key, const QString &element, const QString &expected,
                                  const cloud::Value &found) const;
    [[noreturn]] void failMissing(const QString &key) const;

    // "an integer", "a real", "a text", ...
    static QString describe(cloud::Value::Type type);
    // A value as a text, the way a scalar is printed: 5, 2.5, 5.0, true, the text itself.
    static QString textForm(const cloud::Value &value);

private:
    const cloud::Value &expect(const QString &key, const cloud::Value &value, cloud::Value::Type type) const;
    const cloud::Value &expectNumber(const QString &key, const cloud::Value &value) const;

    QString m_origin;
    cloud::ValueMap m_data;
    // The place of each key by its slot (see present()): kNoKey when no key has that slot,
    // kSharedSlot when several have it, or a key past the first places does.
    static constexpr qint8 kNoKey = -1;
    static constexpr qint8 kSharedSlot = -2;
    std::array<qint8, 64> m_places;
    mutable qsizetype m_next = 0;
};

// The same instant cut to whole microseconds, the precision documents are written with.
cloud::Timestamp toStoredPrecision(const cloud::Timestamp &timestamp);

// The fields of a document that must exist; throws RecordError when it does not.
cloud::ValueMap existingData(const cloud::DocumentSnapshot &document);

// A list of texts as a stored list value.
cloud::ValueList toValueList(const QStringList &texts);
