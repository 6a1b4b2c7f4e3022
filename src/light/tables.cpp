#include "light/tables.h"

// Placeholder until the colour tables land.
Tables tables;
int nearestcolour(int, int, int) { return 0; }
void loadtables() {}
void freetables() {}
void makeshadetable(int) {}
void makemixtable(int) {}
void makergbtable(int) {}
