/*
 * Empties the state handed between scenes, with -1 meaning that no song is previewed.
 */
#include "progress/GameDataManager.h"

void GameDataManager::Reset() {
    SongInfoCurrent.reset();
    Audio.reset();
    FileBinalys.clear();
    TotalSecondMusic = 0;
    IdSongReviewCurrent = -1;
    MainCanvas.Reset();
    OldSong.clear();
    NewSong.clear();
}
