#include "demo_finances.h"

#include "demo_context.h"

#include <platform/cloud/path.h>

namespace velora_cloud::demo {

void seedDemoChargeHistory(DemoContext &ctx)
{
    struct Charge
    {
        QString label, category, type;
        double amount;
    };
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
        const int back = int(variable.size() - i) + 1; // 5, 4, 3, 2 months before this one
        const QDate month = ctx.today.addMonths(-back);
        // Entered on the first days of their month.
        const qint64 enteredDaysAgo = month.daysTo(ctx.today) - 1;
        QList<Charge> charges = fixed;
        charges.append(variable.at(i));
        for (const Charge &c : std::as_const(charges)) {
            ctx.set(QStringLiteral("charges/") + cloud::generateDocumentId(),
                    {
                        {QStringLiteral("salonId"), ctx.salonId},
                        {QStringLiteral("label"), c.label},
                        {QStringLiteral("category"), c.category},
                        {QStringLiteral("type"), c.type},
                        {QStringLiteral("amount"), c.amount},
                        {QStringLiteral("month"), month.month()},
                        {QStringLiteral("year"), month.year()},
                        {QStringLiteral("createdAt"), ctx.daysAgo(enteredDaysAgo)},
                    });
        }
    }
}

} // namespace velora_cloud::demo
