// The session manager of the start-up scene: initialises the social and analytics SDKs, loads the
// play scene after a short transition, fits the camera's field of view to the screen, and reports
// the day's progression and the design events. It survives scene loads and lives for the whole run.
#pragma once
#include <string>

#include "core/MonoSingleton.h"
#include "platform/Hook.h"
#include "platform/Screen.h"
#include "platform/Task.h"

class SessionManager : public MonoSingleton<SessionManager> {
public:
    static constexpr const char* kClassName = "SessionManager";
    /// The play scene that the transition loads.
    static constexpr int kPlaySceneIndex = 1;
    /// The level string of the progression events ("level_{0}").
    static std::string LevelName(int lvl) { return "level_" + std::to_string(lvl); }

    bool shouldUseSDK = false;        // progression events are sent only when set
    bool sdksInited = false;          // not used
    bool loggedSessionEnd = false;    // not used
    bool shouldAdaptCamera = true;    // fit the field of view once the play scene has loaded, and again
                                      // whenever the screen or the main camera changes
    float sceneTransitionDelayTime = 0.5f;  // 0 to 1 s before the play scene starts loading
    float defaultCamSize = 62;        // not used by the code
    float iPhoneXSeriesCamSize = 62;  // not used by the code
    float iPadSeriesCamSize = 62;     // not used by the code
    float baseAndroidCameraSize = 60; // field of view in degrees at a 9:16 screen
    float minAndroidCameraSize = 60;
    float maxAndroidCameraSize = 65;
    int32_t fetchedLevelOrderIndex = 0;  // not used

    bool isSameSession() const { return isSameSession_; }


    /// First frame: SDK initialisation, then the scene transition on this object's own runner.
    void Start() override;
    /// After the first fit: fits again when the screen changed (a resize, full screen) or the scene
    /// has a new main camera (the next day's reload).
    void Update() override;
    /// Stores 0 under "first_game". Replaces the base's quit step: the registration stays.
    void OnApplicationQuit() override;

    platform::Task SceneTransition();
    void AdaptCameraForAndroid();
    void AdaptCameraToDevice() { AdaptCameraForAndroid(); }
    /// The field of view that the last fit gave (0 before the first fit).
    float fittedFieldOfView() const { return fittedFieldOfView_; }
    /// Called once the main camera's field of view changed (the menus place the money collect point
    /// again for it); filled by the scene wiring.
    platform::Hook<void()> cameraViewChanged;

    void LogGameStarted(int lvl);
    void LogGameEnded(int lvl, bool didWin, int score);
    void LogCustomEvent(const std::string& eventId, float eventValue);
    /// Ads are not part of this game: does nothing.
    void LogAdEvent(int /*adType*/) {}
    void ToggleSameSession(bool sessionStatus) { isSameSession_ = sessionStatus; }

    std::string TypeName() const override { return kClassName; }

private:
    bool isSameSession_ = false;
    float fittedFieldOfView_ = 0;
    bool fitFollowsScreen_ = false;  // set by the first fit after the play scene loaded
    uint32_t fittedScreen_ = 0;      // the screen's version at the last fit
    int fittedLoads_ = 0;            // the scene loads at the last fit: a new scene has a new camera
};

/// The field of view for a screen: base x (9/16 / aspect), clamped to [min, max]. A screen without
/// area gets the base value.
float FitFieldOfView(int screenWidth, int screenHeight, float base, float min, float max);
/// The smallest field of view that shows, inside the screen's centred safe area, all that `base`
/// shows on the design screen (9:16): taller screens and large insets need more than the clamp allows.
float FieldOfViewToShowDesign(const platform::Screen& screen, float base);
