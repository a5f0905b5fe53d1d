// Anchor of the data-layer library; its records and services live in the folders beside it.
