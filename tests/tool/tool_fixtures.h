#pragma once

#include <QByteArray>
#include <QString>

// Kept out of tool_test.cpp: moc misreads raw strings that hold backslashes or end in a quote.

// One value of every type, in an order that is not sorted.
inline QByteArray typesFixture()
{
    return R"(
          {"name": "kinds/a", "fields": {
            "zeta": {"integerValue": "1"},
            "alpha": {"doubleValue": 1},
            "real": {"doubleValue": 1.0},
            "big": {"integerValue": "-9223372036854775808"},
            "tiny": {"doubleValue": 5e-324},
            "negZero": {"doubleValue": -0.0},
            "nan": {"doubleValue": "NaN"},
            "inf": {"doubleValue": "-Infinity"},
            "when": {"timestampValue": "2026-03-01T09:30:00.123456789Z"},
            "offset": {"timestampValue": "2026-03-01T10:30:00+01:00"},
            "text": {"stringValue": "Salé \"ça\" \u00e9\n\ud83d\ude00"},
            "raw": {"bytesValue": "AP8Q/w=="},
            "ref": {"referenceValue": "projects/demo-velora/databases/(default)/documents/salons/s1"},
            "geo": {"geoPointValue": {"latitude": 33.5731, "longitude": -7.5898}},
            "none": {"nullValue": null},
            "flag": {"booleanValue": false},
            "list": {"arrayValue": {"values": [{"integerValue": "2"}, {"doubleValue": 2}, {"mapValue": {}}]}},
            "map": {"mapValue": {"fields": {"m": {"integerValue": "1"}, "b": {"mapValue": {}}, "a": {"stringValue": "x"}}}}
          }},
          {"name": "projects/demo-velora/databases/(default)/documents/kinds/b/sub/c", "fields": {}}
        )";
}

// count documents COLLECTION/d0 ... with an integer field i, comma-separated.
inline QByteArray numberedDocuments(const QString &collection, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ", ";
        out += QStringLiteral("{\"name\": \"%1/d%2\", \"fields\": {\"i\": {\"integerValue\": \"%2\"}}}")
                   .arg(collection)
                   .arg(i)
                   .toUtf8();
    }
    return out;
}
