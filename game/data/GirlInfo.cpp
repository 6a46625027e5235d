/*
 * Turns a zero-based stage index into that stage's copy count: index 0 reads unlockCountStage1.
 */
#include "game/data/GirlInfo.h"

int GirlInfo::UnlockCount(int stageIndex) const {
    switch (stageIndex) {
        case 0:
            return unlockCountStage1;
        case 1:
            return unlockCountStage2;
        case 2:
            return unlockCountStage3;
        default:
            return 0;
    }
}
