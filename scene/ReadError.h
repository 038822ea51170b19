#pragma once

#include <QString>

// Why a 3DMF file gave no object, in kinds a message can name, with the
// reader's own words for it.
struct ReadError {
    enum class Kind {
        FileMissing,    // there is no file at that path
        Unreadable,     // it could not be opened or read (no permission, a folder...)
        NotA3DMF,       // its data is not 3DMF
        Damaged,        // 3DMF, but broken so that nothing could be drawn of it
        NothingToDraw,  // sound 3DMF that holds nothing to draw
        TooLarge,       // reading it needed more memory than there is
    };

    Kind kind;
    QString detail;
};
