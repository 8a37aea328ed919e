#pragma once

namespace Korvalin::Data {

// One note of a song, from note generation through the note chart to the obstacle it
// becomes. Plain value, copied field by field; whoever holds the list owns it.
class NoteData {
public:
    float timeAppear = 0.0f;
    int nodeID = 0;
    float duration = 0.0f;
    int stringIndex = 0;
    int noteOrder = 0;
    int type = 0;  // a NoteDataType value
    bool isSlash = false;
    bool isShake = false;
    int numberNoteID = 0;
};

}  // namespace Korvalin::Data
