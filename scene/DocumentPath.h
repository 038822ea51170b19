#pragma once

#include <QString>

// How a scene document writes an object's file path on its line. A path is
// written as it is, unless reading it back would change it: one that holds a
// line break (it would end the line) or ends in white space (the reader trims
// it). Such a path is written as a "file://" URL with percent escapes, which
// no absolute path can be taken for, since those start with "/".
QString pathAsDocumentText(const QString& path);

// The path that a document's text stands for: a "file://" URL's local path,
// any other text as it is.
QString pathFromDocumentText(const QString& text);
