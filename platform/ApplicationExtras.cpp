#include "ApplicationExtras.h"

#include "Services.h"

#include <QWidget>

#include <algorithm>

QString ApplicationNameMBS() { return QStringLiteral("Orvantis"); }

QString ApplicationCreatorCodeMBS() { return QStringLiteral("Orvn"); }

void SetFrontmostMBS() { Services::current().BringToFront(); }

bool SetTransparencyMBS(QWidget* window, int level)
{
    if (!window)
        return false;
    // Qt keeps the opacity in steps of 1/255, rounding down: aim at the middle
    // of the step so that each level keeps its own.
    const int clamped = std::clamp(level, 0, 255);
    window->setWindowOpacity(clamped == 255 ? 0.0 : std::min(1.0, (255.5 - clamped) / 255.0));
    return true;
}
