// The splash screen of a normal start: the splash and logo pictures in a
// fixed order, each faded in over the fade time, held for the hold time
// and faded out again, all on the timer's scaled frame time. A picture
// whose file the data set does not have is skipped, yet the sequence still
// waits one picture's time before it hands over. It hands over exactly
// once: to the profile-index callback when the player index exists, else
// to the no-profile callback; then it fades out and closes.
//
// "UI/logo.xml" is the picture's layout, with "show_time" (the fade time)
// and "life_time" (the hold time) in seconds on its root.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/view.h"

#include <cstdint>

namespace Engine {
class cPicture;
}

class cPreload : public Engine::cView {
public:
    using tCallback = void (*)();

    static constexpr const char* layoutPath = "UI/logo.xml";
    static constexpr int32_t pictureCount = 5;

    // A root view, shown and enabled, with the first picture that exists
    // up. Either callback may be null.
    cPreload(tCallback withProfiles, tCallback withoutProfiles);
    ~cPreload() override;

    // The picture that is up, the next one, or the hand-over.
    void update() override;
    // Puts up the next picture of the sequence that exists; when none is
    // left nothing changes.
    void showNextPicture();
    // The hand-over, once the sequence is through.
    void finish();

    Engine::cPicture* getPicture() const { return m_picture; }
    int32_t getPictureIndex() const { return m_index; }
    float getElapsed() const { return m_elapsed; }
    float getFadeTime() const { return m_fadeTime; }
    float getHoldTime() const { return m_holdTime; }
    bool isFinished() const { return m_finished; }

private:
    // Takes the picture down and lets the cache forget its texture.
    void letGoOfPicture();

    Engine::cPicture* m_picture = nullptr;
    bool m_finished = false;
    float m_elapsed = 0.0f;
    float m_fadeTime = 0.0f;
    float m_holdTime = 0.0f;
    int32_t m_index = 0;
    tCallback m_withProfiles = nullptr;
    tCallback m_withoutProfiles = nullptr;
    Vector2 m_screenSize;
};

// The picture's opacity at `elapsed` seconds into a picture that fades in
// and out over `fade` and is held for `hold`. While it is held `keep` is
// set: the opacity stays as the fade-in left it. A fade time of 0 shows the
// picture at once and takes it away at once.
struct sSplashAlpha {
    bool keep = false;
    float alpha = 0.0f;
};
sSplashAlpha splashAlpha(float elapsed, float fade, float hold);
