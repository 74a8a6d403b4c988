// Filled by the reference activity model.
