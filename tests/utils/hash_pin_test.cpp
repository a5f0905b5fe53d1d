/*
 * Compares hashPin with fixed digests of 64 lower-case hexadecimal digits. The rows show that the
 * text is hashed just as given, whatever its length.
 */
#include "utils/hash_pin.h"

#include <QTest>

class HashPinTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hashPin_data();
    void hashPin();
};

void HashPinTest::hashPin_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1234") << "1234"
                          << "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4";
    // Blanks are not trimmed: "1234", " 1234" and "1234 " give three different digests, so a
    // caller who wants them equal must trim first.
    QTest::newRow("leading space") << " 1234"
                                   << "497e97ea80c500c27b60aaa7cf271cff56935a70d5f2343779792e64c46c869b";
    QTest::newRow("trailing space") << "1234 "
                                    << "36647b677ea2e01f5045e12d91350845a7d21ff33bd346465438361356fc694d";
    QTest::newRow("six digits") << "123456"
                                << "8d969eef6ecad3c29a3a629280e686cf0c3f5d5a86aff3ca12020c923adc6c92";
    // An empty PIN is hashed like the rest and gives no error or empty result.
    QTest::newRow("empty") << ""
                           << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    // UTF-8 bytes, not Latin-1 or UTF-16.
    QTest::newRow("accented") << "é"
                              << "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c";
}

void HashPinTest::hashPin()
{
    QFETCH(QString, pin);
    QFETCH(QString, expected);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    QCOMPARE(::hashPin(pin), expected);
}

QTEST_GUILESS_MAIN(HashPinTest)
#include "hash_pin_test.moc"
