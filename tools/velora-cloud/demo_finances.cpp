/*
 * Writes the demo salon's expenses as documents under charges/ for six months in a row.
 * seedDemoCharges covers this month and the last, seedDemoChargeHistory the four before them; the
 * ranges meet without overlapping, so no month is written twice. Both pair a list of charges with
 * a month and let writeCharges add one document per charge to the context's writes.
 */
#include "demo_finances.h"

#include "demo_context.h"

#include <platform/cloud/path.h>

namespace velora_cloud::demo {

namespace {

// category separates Fixe from Variable; type names the kind of expense, such as Loyer or
// Factures.
struct Charge
{
    QString label, category, type;
    double amount;
};

// The charges of `month`, entered at `createdAt`.
void writeCharges(DemoContext &ctx, QDate month, const QList<Charge> &charges, const cloud::Timestamp &createdAt)
{
    // Of the date, just the month and year are stored; its day has no effect here.
    for (const Charge &c : charges) {
        // The document id is freshly generated, so a second call for the same month adds the
        // charges again instead of replacing them.
        ctx.set(QStringLiteral("charges/") + cloud::generateDocumentId(),
                {
                    {QStringLiteral("salonId"), ctx.salonId},
                    {QStringLiteral("label"), c.label},
                    {QStringLiteral("category"), c.category},
                    {QStringLiteral("type"), c.type},
                    {QStringLiteral("amount"), c.amount},
                    {QStringLiteral("month"), month.month()},
                    {QStringLiteral("year"), month.year()},
                    {QStringLiteral("createdAt"), createdAt},
                });
    }
}

} // namespace

void seedDemoCharges(DemoContext &ctx)
{
    const QList<Charge> monthly = {
        {QStringLiteral("Loyer du local"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 9000},
        {QStringLiteral("Salaire Nadia"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 6000},
        {QStringLiteral("Salaire Imane"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4500},
        {QStringLiteral("Salaire Khadija"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4500},
        {QStringLiteral("Salaire Sara"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4200},
        {QStringLiteral("Électricité et eau"), QStringLiteral("Variable"), QStringLiteral("Factures"), 1150},
        {QStringLiteral("Produits de coiffure"), QStringLiteral("Variable"), QStringLiteral("Produits"), 2400},
        {QStringLiteral("Publicité Instagram"), QStringLiteral("Variable"), QStringLiteral("Marketing"), 600},
    };
    for (int back = 1; back >= 0; --back) {
        // QDate::addMonths falls back to the last valid day, so 31 March less one month is still
        // in February.
        const QDate month = ctx.today.addMonths(-back);
        QList<Charge> charges = monthly;
        // A single purchase raises last month's total from 32350 to 33850.
        if (back == 1)
            charges.append({QStringLiteral("Sèche-cheveux professionnel"), QStringLiteral("Variable"),
                            QStringLiteral("Équipement"), 1500});
        // Going back today.day() days reaches the last day of the previous month, and 25 more stay
        // inside it; today.day() - 1 days back is the first of this month. On 15 May that gives 5
        // April and 1 May.
        writeCharges(ctx, month, charges,
                     back == 1 ? ctx.daysAgo(ctx.today.day() + 25) : ctx.daysAgo(ctx.today.day() - 1));
    }
}

void seedDemoChargeHistory(DemoContext &ctx)
{
    // These four charges, 24000 in sum, recur in each of the months; the variable ones differ.
    const QList<Charge> fixed = {
        {QStringLiteral("Loyer du local"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 9000},
        {QStringLiteral("Salaire Nadia"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 6000},
        {QStringLiteral("Salaire Imane"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4500},
        {QStringLiteral("Salaire Khadija"), QStringLiteral("Fixe"), QStringLiteral("Salaire"), 4500},
    };
    // One season of bills and supplies, a month apiece, oldest first.
    const QList<QList<Charge>> variable = {
        {{QStringLiteral("Électricité et eau"), QStringLiteral("Variable"), QStringLiteral("Factures"), 980},
         {QStringLiteral("Colorations et soins"), QStringLiteral("Variable"), QStringLiteral("Produits"), 2150.5}},
        {{QStringLiteral("Électricité et eau"), QStringLiteral("Variable"), QStringLiteral("Factures"), 1040},
         {QStringLiteral("Fauteuil de coiffage"), QStringLiteral("Variable"), QStringLiteral("Équipement"), 3200}},
        {{QStringLiteral("Électricité et eau"), QStringLiteral("Variable"), QStringLiteral("Factures"), 1120},
         {QStringLiteral("Flyers du quartier"), QStringLiteral("Variable"), QStringLiteral("Marketing"), 450},
         {QStringLiteral("Serviettes et peignoirs"), QStringLiteral("Variable"), QStringLiteral("Autre"), 720}},
        {{QStringLiteral("Électricité et eau"), QStringLiteral("Variable"), QStringLiteral("Factures"), 1090},
         {QStringLiteral("Produits de coiffure"), QStringLiteral("Variable"), QStringLiteral("Produits"), 2380}},
    };
    for (qsizetype i = 0; i < variable.size(); ++i) {
        // In June the list runs from January (4 - 0 + 1 = 5 months back) to April, next to the May
        // and June of seedDemoCharges.
        const int back = int(variable.size() - i) + 1; // 5, 4, 3, 2 months before this one
        const QDate month = ctx.today.addMonths(-back);
        // Entered on the first days of their month.
        const qint64 enteredDaysAgo = month.daysTo(ctx.today) - 1;
        writeCharges(ctx, month, fixed + variable.at(i), ctx.daysAgo(enteredDaysAgo));
    }
}

} // namespace velora_cloud::demo
