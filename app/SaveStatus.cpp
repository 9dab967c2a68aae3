// The exit status of a run whose saves failed.
#include "app/SaveStatus.h"

#include <iostream>

#include "flow/DataManager.h"

namespace brewline {

int SaveFailureExit() {
    if (!DataManager::SaveFailed()) return 0;
    std::cerr << "brewline: saving failed (" << DataManager::FirstSaveFailure()
              << "); the progress shown was not all kept\n";
    return kExitSaveFailed;
}

}  // namespace brewline
