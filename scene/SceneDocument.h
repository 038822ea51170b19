#pragma once

#include "FolderItem.h"
#include "Object3D.h"

#include <memory>

// Adds the 3DMF file to the scene as a new object: its shapes read by the 3D
// engine, its back faces rendered as the main window's setting says, appended
// to the 3D view's object group and, with the file's name and absolute path, to
// the object list, so that the two keep the same index. Gives the object; none,
// with nothing added and nothing shown, when the engine cannot read the file.
// The busy cursor shows while the file is read.
std::shared_ptr<Object3D> appendObjectToScene(const FolderItem& file);
