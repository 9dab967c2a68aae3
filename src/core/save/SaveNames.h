// The library and type names the save writer puts in the file. The reader never looks at them:
// it matches members by name, so files of any writer with the same members read the same.
#pragma once
#include <string>
#include <string_view>

namespace save {

struct SaveNames {
    /// Full name of the library that the save classes belong to.
    std::string library = "Brewline.Save, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    /// Namespace of the save classes; empty for none.
    std::string nameSpace = "Brewline.Save";

    /// "Brewline.Save.RecipeData" for "RecipeData".
    std::string TypeName(std::string_view shortName) const {
        return nameSpace.empty() ? std::string(shortName) : nameSpace + "." + std::string(shortName);
    }
    /// The core library's generic list of that type, named as a .NET-family writer names it.
    std::string ListName(std::string_view shortName) const {
        return "System.Collections.Generic.List`1[[" + TypeName(shortName) + ", " + library + "]]";
    }
};

}  // namespace save
