#pragma once

#include "widgets/lazy_row_list.h"

#include <QString>

class QWidget;

// Opens the list of a statistics card in a modal dialog over the window of `context` and
// returns at once. The rows are built on demand by `rowBuilder`, from index 0; the dialog
// closes with "Fermer" or a click outside it.
void showListDialog(QWidget *context, LazyRowList::RowBuilder rowBuilder, int rowCount, const QString &title);
