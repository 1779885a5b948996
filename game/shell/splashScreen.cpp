/*
 * Plays a fixed list of pictures one after another and then hands control to one of two callbacks.
 * The constructor puts up the first picture; from then on each update sets the opacity from the
 * time elapsed and, once a picture's time is over, moves on or finishes. The index points past the
 * picture that is up, so when it equals the picture count nothing is left to show.
 */
#include "game/shell/splashScreen.h"

#include "engine/core/converters.h"
#include "engine/core/fileSystem.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/media/textureResource.h"
#include "engine/ui/picture.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

struct sSplashPicture {
    const char* file;
    // The whole screen, or the image's own pixel size.
    bool fillsScreen;
};

constexpr std::array<sSplashPicture, cPreload::pictureCount> kPictures{{
    {"splash2.jpg", true},
    {"splash1.jpg", true},
    {"Logo.jpg", false},
    {"Logo/Logo2.jpg", false},
    {"Logo/Logo3.jpg", false},
}};

} // namespace

// With a fade of 1 and a hold of 2, the opacity is 0.5 at 0.5 s, is left alone from 1 s up to 3 s,
// is (2 + 2 - 3.5) / 1 = 0.5 at 3.5 s and 0 from 4 s on.
sSplashAlpha splashAlpha(float elapsed, float fade, float hold)
{
    // Without a fade a picture is fully there for its hold time; dividing
    // by the zero fade time would make the opacity NaN.
    if (fade <= 0.0f)
        return {false, elapsed < hold ? 1.0f : 0.0f};
    if (elapsed < fade)
        return {false, std::min(elapsed / fade, 1.0f)};
    if (elapsed < fade + hold)
        return {true, 0.0f};
    if (elapsed < 2 * fade + hold)
        return {false, (2 * fade + hold - elapsed) / fade};
    return {false, 0.0f};
}

cPreload::cPreload(tCallback withProfiles, tCallback withoutProfiles)
    : cView(nullptr), m_withProfiles(withProfiles), m_withoutProfiles(withoutProfiles)
{
    m_picture = new Engine::cPicture(this);
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    m_picture->load(*layout);
    std::wstring text;
    Engine::parseFloat(m_fadeTime, layout->getAttribute(text, L"show_time"));
    Engine::parseFloat(m_holdTime, layout->getAttribute(text, L"life_time"));
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice())
        m_screenSize = Vector2{float(device->getWidth()), float(device->getHeight())};
    show();
    enable();
    showNextPicture();
}

// Each picture is shown once: the cache lets go of it when it is taken
// down, instead of holding a screen-sized texture for as long as the menu
// after the splash stays up.
cPreload::~cPreload()
{
    letGoOfPicture();
}

void cPreload::letGoOfPicture()
{
    const std::string name = m_picture->getPictureName();
    if (name.empty())
        return;
    // The name goes first, so that the picture no longer uses the texture when the cache is asked
    // to release it.
    m_picture->setPictureName({});
    if (Engine::cResourceManager* resources = Engine::getResourceManager())
        resources->releaseIfUnused(name);
}

void cPreload::showNextPicture()
{
    // When no file is left the elapsed time is not reset, so the next update goes straight to the
    // hand-over.
    while (m_index < pictureCount) {
        const sSplashPicture& next = kPictures[size_t(m_index)];
        ++m_index;
        if (!Engine::getFileSystem()->exists(next.file))
            continue;
        // Held until the return, since the image size is read after the old picture is let go.
        const Engine::tHeldResource<Engine::cTexture> texture(
            Engine::getTexture(*Engine::getResourceManager(), next.file));
        letGoOfPicture();
        m_picture->setPictureName(next.file);
        m_picture->setSize(next.fillsScreen ? m_screenSize
                                            : Vector2{float(texture->imageWidth), float(texture->imageHeight)});
        m_elapsed = 0.0f;
        return;
    }
}

void cPreload::update()
{
    // Taken before any change of picture: the old one ends at opacity 0 and the new one starts
    // from there.
    const sSplashAlpha alpha = splashAlpha(m_elapsed, m_fadeTime, m_holdTime);
    if (!alpha.keep)
        m_picture->setAlpha(alpha.alpha);
    if (m_elapsed >= 2 * m_fadeTime + m_holdTime) {
        if (m_index == pictureCount)
            finish();
        else
            showNextPicture();
    }
    m_elapsed += Engine::scaledFrameTime();
}

void cPreload::finish()
{
    // The elapsed time stays past the end, so a later update may come here again; the flag keeps
    // the callback from running twice.
    if (m_index != pictureCount || m_finished)
        return;
    tCallback next = Engine::cProfileManager::hasProfileIndex() ? m_withProfiles : m_withoutProfiles;
    if (next)
        next();
    m_finished = true;
    fadeOutAndClose();
}
