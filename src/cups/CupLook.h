// What a cup's contents look like beyond its liquid layers, drawn only: the solids and powders in it
// (berries floating, a sprinkle of sugar) resting on the liquid's surface, one small piece each in
// the ingredient's colour, and the lid a handed-over drink wears: a domed lid with a straw on a
// cold one, a flat lid with a sip hole on a hot one. It reads the cup and never changes it.
#pragma once
#include <vector>

#include "platform/GameObject.h"
#include "platform/Render.h"

class CupController;

class CupLook : public platform::Component {
public:
    /// Pieces shown per add of a solid (floating whole) and of a powder (grains on the surface).
    static constexpr int kPiecesPerSolid = 3;
    static constexpr int kPiecesPerPowder = 7;

    platform::Ref<CupController> cup;                       // on the same object
    platform::Ref<platform::GameObject> contents;           // the pieces' parent, moved to the surface
    std::vector<platform::Ref<platform::MeshRenderer>> solids, powders;  // the pieces, hidden until used
    platform::Ref<platform::GameObject> coldLid, hotLid;    // the lid's two looks (children of the lid)
    float diameter = 1.6f, height = 2.4f;                   // the body, in the cup's units

    /// True when the cup's liquid is mostly cold (more layers of cold liquids than of warm ones).
    static bool IsColdDrink(const CupController& cup);
    /// Shows the pieces of the cup's contents at its liquid's surface and the lid's look.
    void LateUpdate() override;
    std::string TypeName() const override { return "CupLook"; }

private:
    void ShowContents();
    size_t shownAdds_ = static_cast<size_t>(-1);  // the contents last shown (entries in the cup)
    float shownSurface_ = -1;
    bool lidWasOn_ = false;
};
