/*
 * Keeps the program's two document types, which Initialize makes and the two getters hand out;
 * until Initialize has run, the getters give null pointers. beginsAs3DMF leaves to the 3DMF reader
 * the question of whether a file's content starts as 3DMF.
 */
#include "FileTypes.h"

#include "io/Reader3DMF.h"

#include <QFile>

namespace FileTypes {

namespace {

std::shared_ptr<const FileType> pType3DMFDocument;
std::shared_ptr<const FileType> pTypeOrvantisSceneDocument;

// All three of the caller's fields go into the type unchanged, and every type gets the same fourth
// field.
std::shared_ptr<const FileType> registeredType(const QString& name, const QString& extensions,
                                               const QString& macType)
{
    auto type = std::make_shared<const FileType>(FileType{name, extensions, macType, QStringLiteral("QZ??")});
    (void)QString(*type);
    return type;
}

}  // namespace

void Initialize()
{
    pType3DMFDocument =
        registeredType(QStringLiteral("3DMF Document"), QStringLiteral(".3dmf"), QStringLiteral("????"));
    pTypeOrvantisSceneDocument = registeredType(QStringLiteral("Orvantis Scene Document"),
                                                QStringLiteral(".scene"), QStringLiteral("QZSD"));
}

std::shared_ptr<const FileType> Type3DMFDocument() { return pType3DMFDocument; }

std::shared_ptr<const FileType> TypeOrvantisSceneDocument() { return pTypeOrvantisSceneDocument; }

// The path reaches the reader in the platform's file-name encoding, the form QFile itself would
// open it in.
bool beginsAs3DMF(const QString& path) { return tmf::beginsAs3DMF(QFile::encodeName(path).toStdString()); }

}  // namespace FileTypes
