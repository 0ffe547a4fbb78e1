// Part 2.7: status lines, text files and file helpers (filled in by the data-layer work).
#include "data/notify.h"
