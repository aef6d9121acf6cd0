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
/// `format`. Logs and returns false when it cannot. A picture the host uploads itself
/// (setHostImages) is not decoded: `image` then has its size, no pixels, and `heldByHost`
/// set. Safe on any thread.
[[nodiscard]] bool decodeImageFile(const std::string& fullPath, FileAlpha alpha, Image& image,
                                   PixelFormat format = PixelFormat::RGBA8888);

/// A picture the host decoded before the engine asked for it (a browser decodes off its main
/// thread while the program loads) and uploads into GL itself, so its pixels never pass
/// through the engine.
struct HostImage {
    int width = 0;
    int height = 0;
    /// No pixel is translucent (a JPEG), so straight and premultiplied colours are the same.
    bool opaque = false;
};
struct HostImages {
    /// Fills `image` and returns true when the host holds the file at `fullPath`. Any thread.
    std::function<bool(const std::string& fullPath, HostImage& image)> find;
    /// Uploads that picture, RGBA colours as stored, top row first, into level 0 of the
    /// texture `name`, which is bound to GL_TEXTURE_2D (a host that made a texture of it
    /// already may give it this name instead, bound in its place); false when it cannot (the
    /// engine then decodes the file). The engine sets the sampling afterwards. GL thread;
    /// called again to bring the texture back after a context loss.
    std::function<bool(const std::string& fullPath, GLuint name)> upload;
};
/// Consulted for every image file; empty (the default) holds nothing. The host's picture is
/// taken only where it is what the texture would hold: kept at 8 bits a channel, and owed
/// no premultiplication (a premultiplied file, or an opaque picture). Set it before the
/// first texture loads.
void setHostImages(HostImages images);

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
    /// Autoreleased texture of the file at `fullPath` whose pixels come later (fillPending):
    /// `width` x `height` as the file's header says, so sprites can be made from it; until
    /// then it draws clear.
    static Texture2D* createPending(const std::string& fullPath, FileAlpha alpha,
                                    PixelFormat format, int width, int height);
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
    bool initPending(const std::string& fullPath, FileAlpha alpha, PixelFormat format, int width,
                     int height);
    bool initWithPixels(const std::uint8_t* rgba, int width, int height);
    bool initRenderTarget(int width, int height);

    /// True from createPending until its pixels are uploaded.
    bool isPending() const { return m_pending; }
    /// Uploads the file's decoded pixels (decodeImageFile in its format) into a pending
    /// texture; with `image` null (the file could not be decoded) it becomes clear. Nothing
    /// happens when it is not pending.
    bool fillPending(const Image* image);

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
    FileAlpha getFileAlpha() const { return m_fileAlpha; }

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
    /// Uploads the decoded file: the host's picture when it holds it, else `image`'s pixels
    /// (decoding the file when the host fails to upload).
    bool uploadFile(const Image& image);
    /// A fresh GL name for this texture, bound; false when the size exceeds what GL allows.
    bool makeName();
    /// The bound texture's wrapping and filtering.
    void setSampling();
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
    bool m_pending = false;
    bool m_hasClearColor = false;
    std::uint8_t m_clearColor[4] = {0, 0, 0, 0};
    enum class Source { None, File, Pixels, Target } m_source = Source::None;
};

}  // namespace engine
