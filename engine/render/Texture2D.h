#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/math/Geometry.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"

namespace engine {

/// How a file's colours are stored: straight (premultiplied at load) or already multiplied by
/// alpha when the assets were baked (uploaded as they are).
enum class FileAlpha { Straight, Premultiplied };

/// Reads and decodes the image file at `fullPath` into premultiplied RGBA, packed into
/// `format`. Logs and returns false when it cannot. Safe on any thread.
[[nodiscard]] bool decodeImageFile(const std::string& fullPath, FileAlpha alpha, Image& image,
                                   PixelFormat format = PixelFormat::RGBA8888);

/// Pixels a host decoded before the engine asked (a browser decodes off its main thread while
/// the program loads): fills `image` with the file's RGBA as stored, top row first, and
/// returns true, or returns false to let the engine decode the file itself.
using HostDecodedImages = std::function<bool(const std::string& fullPath, Image& image)>;
/// Consulted by decodeImageFile before it reads the file; empty (the default) never answers.
/// Set it before the first texture loads; it is called on whichever thread decodes.
void setHostDecodedImages(HostDecodedImages source);

/// A GL texture with premultiplied alpha.
///
/// One pixel is one point. Textures from files remember their path so they can be reloaded
/// after the GL context is lost; textures made from pixels keep a copy for the same reason;
/// render-target textures come back empty. Must be created and destroyed with a GL context
/// current.
class Texture2D : public Object {
public:
    /// Autoreleased texture decoded from the file at `fullPath`, stored as `format`, or
    /// nullptr (logged).
    static Texture2D* createWithFile(const std::string& fullPath,
                                     FileAlpha alpha = FileAlpha::Straight,
                                     PixelFormat format = PixelFormat::RGBA8888);
    /// Autoreleased texture of the file at `fullPath` that decodeImageFile already decoded
    /// into `image` (a worker thread may have), stored in the image's format; reloads come
    /// from the file, in the same format.
    static Texture2D* createWithDecodedFile(const std::string& fullPath, FileAlpha alpha,
                                            const Image& image);
    /// Autoreleased texture from premultiplied RGBA rows, top row first.
    static Texture2D* createWithPixels(const std::uint8_t* rgba, int width, int height);
    /// Autoreleased empty texture to render into; its rows run bottom-up.
    static Texture2D* createRenderTarget(int width, int height);

    Texture2D();
    ~Texture2D() override;
    bool init() { return true; }
    bool initWithFile(const std::string& fullPath, FileAlpha alpha = FileAlpha::Straight,
                      PixelFormat format = PixelFormat::RGBA8888);
    bool initWithDecodedFile(const std::string& fullPath, FileAlpha alpha, const Image& image);
    bool initWithPixels(const std::uint8_t* rgba, int width, int height);
    bool initRenderTarget(int width, int height);

    /// Uploads again after a context loss: from the file, the kept pixels, or empty. The old
    /// GL name is dropped without being deleted.
    bool reload();

    GLuint getName() const { return m_name; }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    PixelFormat getPixelFormat() const { return m_format; }
    /// Bytes its pixels take in GL.
    std::size_t byteSize() const {
        return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) *
               bytesPerPixel(m_format);
    }
    /// Size in points.
    Size getContentSize() const {
        return Size(static_cast<float>(m_width), static_cast<float>(m_height));
    }
    /// True when rows are stored bottom-up (render targets), so texture y runs upwards.
    bool isFlippedVertically() const { return m_bottomUp; }
    bool hasPremultipliedAlpha() const { return true; }
    /// Path of the file it was loaded from, or "".
    const std::string& getFilePath() const { return m_filePath; }

    /// For render targets: the image is nothing but `color` (premultiplied, 0..1), so a
    /// reload after context loss can bring it back. Cleared by markDrawnContent.
    void markClearedTo(const float color[4]);
    /// For render targets: the image holds drawn content that a reload cannot bring back.
    void markDrawnContent() { m_hasClearColor = false; }
    bool isOnlyCleared() const { return m_hasClearColor; }

    /// Smooth (linear) sampling, the default.
    void setAntiAliasTexParameters();
    /// Nearest-pixel sampling.
    void setAliasTexParameters();

    /// Every texture alive, for the context-loss path.
    static const std::vector<Texture2D*>& liveTextures();

private:
    bool upload(const std::uint8_t* rgba);
    void release_gl();

    GLuint m_name = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_bottomUp = false;
    bool m_smooth = true;
    std::string m_filePath;
    FileAlpha m_fileAlpha = FileAlpha::Straight;
    PixelFormat m_format = PixelFormat::RGBA8888;
    std::vector<std::uint8_t> m_keptPixels;
    bool m_hasClearColor = false;
    std::uint8_t m_clearColor[4] = {0, 0, 0, 0};
    enum class Source { None, File, Pixels, Target } m_source = Source::None;
};

}  // namespace engine
