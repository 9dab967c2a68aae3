// Types a text into an interface text one character at a time.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

class TextWritingEffect : public platform::Component {
public:
    float delayBetweenCharacters = 0.1f;  // the default a scene may pass to WriteText

    /// Empties `displayText`, then appends one character of `fullText` every `delay` seconds (the
    /// first at once). Runs on this object's own runner.
    void WriteText(platform::Text* displayText, const std::string& fullText, float delay);
    std::string TypeName() const override { return "TextWritingEffect"; }

private:
    platform::Task Write(platform::Ref<platform::Text> displayText, std::string fullText, float delay);
};
