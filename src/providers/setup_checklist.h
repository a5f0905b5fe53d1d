#pragma once

#include "providers/setup_task.h"

#include "models/product_model.h"
#include "models/promotion_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"

#include <QList>

// The features of the salon still to set up, without the dismissed ones, by priority.
// Throws RecordError on a service whose name, title or memberPriority has the wrong type.
QList<SetupTask> setupChecklist(const SalonModel &salon, const QList<PromotionModel> &promotions,
                                const QList<ProductModel> &products, const QList<TeamMemberModel> &team);
