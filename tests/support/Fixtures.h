#pragma once

// The files the project holds for its tests (tests/fixtures): small 3DMF
// models of our own, so that no test needs anything beside the checkout.

#include <QString>

inline QString fixturePath(const QString& name) { return QStringLiteral(ORVANTIS_FIXTURES_DIR "/") + name; }
