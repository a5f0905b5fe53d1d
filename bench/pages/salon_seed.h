#pragma once

#include <QString>

// What one bench salon holds. The chat keeps its size in both salons: only its length matters.
struct SalonSize
{
    const char *label;
    int appointments; // over two years, each with its private contact
    int clients; // summaries, each with the client's profile
    int members;
    int products;
    int orders;
    int conversations;
    int chatMessages; // of the most recent conversation
};

struct SeededSalon
{
    QString email;
    QString password;
    qsizetype documents = 0;
    double seconds = 0;
};

// Writes a new store file holding one owner's account and salon of `size`: the demo salon's
// document, offers, stock and expenses, with the bulk kinds replaced by `size` of them.
SeededSalon seedSalon(const QString &file, const SalonSize &size);
