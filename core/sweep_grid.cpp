#include "core/sweep_grid.h"
