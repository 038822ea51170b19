#pragma once

#include "FileType.h"

#include <QString>

#include <memory>

// The program's two document types.
namespace FileTypes {

// Makes the two types and registers them; once, at start-up.
void Initialize();

// "3DMF Document" (".3dmf"); none before Initialize.
std::shared_ptr<const FileType> Type3DMFDocument();
// "Orvantis Scene Document" (".scene"); none before Initialize.
std::shared_ptr<const FileType> TypeOrvantisSceneDocument();

// Whether the file at `path` begins as a 3DMF file does, whatever its name
// ends with (a 3DMF file that the desktop knew by its content).
bool beginsAs3DMF(const QString& path);

}  // namespace FileTypes
