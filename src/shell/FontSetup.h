#pragma once

// Chooses the application font. Left to itself fontconfig draws Arabic in DejaVu Sans, whose
// Arabic is poor; Noto Sans Arabic is asked for first, with Latin text falling back to Noto Sans.
class FontSetup
{
public:
    static void apply();
};
