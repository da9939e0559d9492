#pragma once

#include "core/app_settings.h"

// Switches the application's palette: System the style's own (follows the system), Light or
// Dark. Other values act as System.
void applyColorScheme(ColorScheme scheme);
