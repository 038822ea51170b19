#pragma once

#include <QTranslator>

// Marks every text it is asked for with its key: "<MainWindow.ShowBevelButtonCaption>".
class KeyTranslator : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};
