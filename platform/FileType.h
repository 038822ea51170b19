#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A kind of document: a name, the file name endings (".3dmf", several joined by
// ";"), a Mac type and a Mac creator code. Its name is what the open and save
// dialogs and the file drops take as their filter.
class FileType {
public:
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;

    // Registers the type with the platform (the first time) and gives its name.
    explicit operator QString() const;

    // The endings as a list, lower case, each with its leading ".".
    QStringList extensionList() const;
    // Whether a file name ends with one of the endings, in any letter case.
    bool matches(const QString& fileName) const;

    // The registered type of that name; none when no type of that name was registered.
    static std::optional<FileType> registered(const QString& name);
};
