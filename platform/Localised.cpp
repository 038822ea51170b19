/*
 * Looks up texts in the installed Qt translations, loads the translation file for the user's
 * locale, and renames modifier keys for keyboards outside macOS.
 */
#include "Localised.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

QString localised(const QString& key, const QString& englishDefault)
{
    const QByteArray source = key.toUtf8();
    const QByteArray context = source.left(source.indexOf('.'));
    // For "App.FileNotExistMessage" the context is "App". A miss returns the key itself, and that
    // selects the English default.
    const QString text = QCoreApplication::translate(context.constData(), source.constData());
    return text == key ? englishDefault : text;
}

void installTranslations(const QString& folder)
{
    // Parented to the application, so an installed translator lives as long as the application
    // does; one that fails to load is deleted.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("orvantis"), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QString withPlatformKeyNames(const QString& text)
{
#ifdef Q_OS_MACOS
    return text;
#else
    // The word boundaries leave "Optional" or "Commands" unchanged, while "Option+Command+S"
    // becomes "Alt+Ctrl+S".
    static const QRegularExpression option(QStringLiteral("\\bOption\\b"));
    static const QRegularExpression command(QStringLiteral("\\bCommand\\b"));
    return QString(text).replace(option, QStringLiteral("Alt")).replace(command, QStringLiteral("Ctrl"));
#endif
}
