// A render device on the real OpenGL layer (SDL's offscreen driver, Mesa's
// llvmpipe), with the pixels of the finished frame read back.
//
// The offscreen driver has one 4:3 display and does not resize a window
// for full screen, so full-screen tests put a display of their own size
// beneath the device: the window is sized to it instead, and every drawing
// call goes to the real layer.
#pragma once

#include "engine/media/deviceTexture.h"
#include "engine/platform/window.h"
#include "tests/media/test_renderFixture.h"
#include "tests/support/picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

// Runs a render device on real OpenGL and hands the finished frame back as a picture. A test calls
// startGl, which starts the services, opens the window and builds the device, either straight on
// the window or on a wrapper around the real layer. It then makes textures and sprites and gives
// frame a callback that draws them. The wrapper answers the two size questions itself and turns
// full screen into a window of the chosen size; its other methods hand their arguments on
// unchanged. At the end the device has to go before the window it draws in.
class DisplayOfItsOwn : public Engine::platform::iGraphics {
public:
    // `real` must not be null: the forwarding methods dereference it without a check. The wrapper
    // shares its ownership, so the layer lives at least as long as the wrapper.
    DisplayOfItsOwn(std::shared_ptr<Engine::platform::iGraphics> real, int width, int height)
        : m_real(std::move(real)), m_width(width), m_height(height)
    {
    }
    bool getDisplaySize(int& width, int& height) override
    {
        width = m_width;
        height = m_height;
        return true;
    }
    // Nothing is taken off for a task bar, so work area and display have the same size.
    bool getWorkAreaSize(int& width, int& height) override { return getDisplaySize(width, height); }
    void getWindowFrame(int frame[4]) override { m_real->getWindowFrame(frame); }
    // With a 160 x 90 display the real layer opens a 160 x 90 window at the origin. The caller
    // gets that call's result as the outcome of full screen, so a window that fails to open counts
    // as a failed switch.
    bool enterFullscreen() override { return m_real->enterWindow(0, 0, m_width, m_height); }
    bool enterWindow(int left, int top, int width, int height) override
    {
        return m_real->enterWindow(left, top, width, height);
    }
    void showWindow() override { m_real->showWindow(); }
    void restoreWindow() override { m_real->restoreWindow(); }
    bool getWindowRect(float rect[4]) override { return m_real->getWindowRect(rect); }
    // The shift has to be the real layer's, because that layer rasterizes the vertices.
    float pixelCenterShift() const override { return m_real->pixelCenterShift(); }
    void setViewport(int width, int height) override { m_real->setViewport(width, height); }
    void setProjection(const float matrix[16]) override { m_real->setProjection(matrix); }
    void setRenderState(Engine::platform::eRenderState state, uint32_t value) override
    {
        m_real->setRenderState(state, value);
    }
    void setTexture(Engine::platform::tTextureId texture) override { m_real->setTexture(texture); }
    void setSpriteGeometry(const Engine::platform::sGraphicsVertex* vertices, uint32_t vertexCount,
                           const uint16_t* indices, uint32_t indexCount) override
    {
        m_real->setSpriteGeometry(vertices, vertexCount, indices, indexCount);
    }
    void drawIndexed(uint32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) override
    {
        m_real->drawIndexed(baseVertex, startIndex, triangleCount);
    }
    void drawTriangles(const Engine::platform::sGraphicsVertex* vertices, uint32_t vertexCount) override
    {
        m_real->drawTriangles(vertices, vertexCount);
    }
    void clear(uint32_t color, float depth, uint8_t stencil) override { m_real->clear(color, depth, stencil); }
    void present() override { m_real->present(); }
    bool readPixels(int left, int top, int width, int height, std::vector<uint8_t>& rows) override
    {
        return m_real->readPixels(left, top, width, height, rows);
    }
    uint32_t getDrawCalls() const override { return m_real->getDrawCalls(); }
    // Ids come from the real layer and are not translated, so updateTexture, deleteTexture and
    // setTexture can pass them straight back to it.
    Engine::platform::tTextureId createTexture(uint32_t width, uint32_t height, const uint8_t* pixels) override
    {
        return m_real->createTexture(width, height, pixels);
    }
    bool updateTexture(Engine::platform::tTextureId texture, uint32_t left, uint32_t top, uint32_t width,
                       uint32_t height, const uint8_t* pixels) override
    {
        return m_real->updateTexture(texture, left, top, width, height, pixels);
    }
    void deleteTexture(Engine::platform::tTextureId texture) override { m_real->deleteTexture(texture); }
    bool takesAnyTextureSize() const override { return m_real->takesAnyTextureSize(); }
    Engine::platform::tProgramId createVertexProgram(const std::string& source, std::string& reason) override
    {
        return m_real->createVertexProgram(source, reason);
    }
    void deleteVertexProgram(Engine::platform::tProgramId program) override { m_real->deleteVertexProgram(program); }
    void useVertexProgram(Engine::platform::tProgramId program) override { m_real->useVertexProgram(program); }
    void setVertexConstants(uint32_t first, const float* registers, uint32_t count) override
    {
        m_real->setVertexConstants(first, registers, count);
    }

private:
    std::shared_ptr<Engine::platform::iGraphics> m_real;
    int m_width;
    int m_height;
};

class GlRenderFixture : public RenderFixture {
protected:
    void TearDown() override
    {
        // This ends the device while its window still exists. RenderFixture::TearDown calls
        // stopServices once more, which then finds the pointers already empty.
        stopServices();
        m_window.reset();
        RenderFixture::TearDown();
    }

    // The services, the window and the device; with a display size the
    // device sees that display.
    Engine::cRenderDevice& startGl(const std::string& constants, const std::string& settings, int displayWidth = 0,
                                   int displayHeight = 0)
    {
        // The device reads its constants and settings from these services, so they have to run
        // before it is built.
        startServices(constants, settings);
        Engine::platform::keepVideoForProcess();
        std::string error;
        m_window = Engine::platform::cWindow::create("render test", error);
        EXPECT_TRUE(m_window) << error;
        // The description must carry the handle before either branch below, since both build the
        // device from it.
        m_desc.m_window = m_window->handle();
        // The width alone decides: a height given with a width of 0 is ignored, and the device is
        // built without a wrapper.
        if (displayWidth == 0) {
            m_device = std::make_unique<Engine::cRenderDevice>(m_desc);
        } else {
            Engine::platform::eGraphicsFailure failure;
            std::shared_ptr<Engine::platform::iGraphics> real =
                Engine::platform::createGraphics(m_window->handle(), failure, error);
            EXPECT_TRUE(real) << error;
            // After this the wrapper keeps the real layer alive; the local pointer ends with the
            // block.
            m_device = std::make_unique<Engine::cRenderDevice>(
                m_desc, std::make_shared<DisplayOfItsOwn>(real, displayWidth, displayHeight));
        }
        return *m_device;
    }

    // One frame with what `draw` queues; the pixels of the back buffer's
    // top-left width x height afterwards.
    Picture frame(const std::function<void()>& draw, int width, int height)
    {
        // The callback runs between beginFrame and endFrame, and the pixels are read only after
        // endFrame, when the queued sprites have been drawn.
        m_device->beginFrame();
        draw();
        m_device->endFrame();
        Picture picture{width, height, {}};
        // A failed read marks the test as failed but does not stop it, so the caller still gets a
        // picture.
        EXPECT_TRUE(m_device->getGraphics().readPixels(0, 0, width, height, picture.rows));
        return picture;
    }

    // A texture on the device of pixels given as 0xAARRGGBB, rows from the
    // top.
    Engine::sSpriteTexture texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
    {
        std::vector<uint8_t> bytes;
        // Each cast keeps the lowest byte, so a pixel is stored as blue, green, red, alpha:
        // 0xFFFF8000 becomes 00 80 FF FF.
        for (uint32_t c : argb)
            bytes.insert(bytes.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
        Engine::sSpriteTexture t;
        // Only a bare pointer is passed, without a length, so `argb` must hold width x height
        // entries. A 2 x 1 texture needs two of them, which make 8 bytes.
        t.deviceTexture = Engine::cDeviceTexture::create(m_device->getGraphicsHandle(), width, height, bytes.data());
        EXPECT_TRUE(t.deviceTexture);
        return t;
    }

    // The corners go top left, top right, bottom left, bottom right, not around the edge. For
    // example, rect(0, 5, 30, 10) gives (0, 5), (30, 5), (0, 10), (30, 10). Texture coordinates
    // keep the sprite's defaults; a test that wants others sets them on the result.
    static Engine::sSprite rect(float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFF)
    {
        Engine::sSprite s;
        s.x0 = x0, s.y0 = y0, s.color0 = color;
        s.x1 = x1, s.y1 = y0, s.color1 = color;
        s.x2 = x0, s.y2 = y1, s.color2 = color;
        s.x3 = x1, s.y3 = y1, s.color3 = color;
        return s;
    }

    // Members of a derived class are destroyed before those of its base, so without the explicit
    // TearDown the window would go before m_device.
    std::unique_ptr<Engine::platform::cWindow> m_window;
};

} // namespace rwtest
