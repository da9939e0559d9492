#pragma once

// Switches the application's palette: 0 the style's own (follows the system), 1 light, 2 dark.
// Other values act as 0.
void applyColorScheme(int scheme);
