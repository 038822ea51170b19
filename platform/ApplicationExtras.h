#pragma once

#include <QString>

class QWidget;

// What the application and its windows need beyond the usual: the name and
// creator code of the program, bringing it to the front, window transparency.

// "Orvantis".
QString ApplicationNameMBS();
// The program's four-character creator code, "Orvn".
QString ApplicationCreatorCodeMBS();
// Brings the application to the front (through the services, so tests see it).
void SetFrontmostMBS();
// Level 0 is opaque; each step up to 255 makes the window more transparent:
// its opacity is (255 - level) / 255, so every level below 255 keeps it visible
// and 255 makes it wholly transparent. Levels outside 0..255 count as the nearer end.
// True when the window took the new opacity.
bool SetTransparencyMBS(QWidget* window, int level);
