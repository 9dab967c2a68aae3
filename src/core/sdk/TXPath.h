// Folder names of the publisher SDK inside the project (its own folder and its externals folder, at
// the asset root and under the resources folder). Kept for the SDK's tooling; the game reads none.
#pragma once

struct TXPath {
    static constexpr const char* SDK_FOLDER = "TXSdk";
    static constexpr const char* EXTERNALS_FOLDER = "TXSdk/Externals";
    static constexpr const char* RESOURCES_SDK_FOLDER = "Resources/TXSdk";
    static constexpr const char* RESOURCES_EXTERNALS_FOLDER = "Resources/TXSdk/Externals";
};
