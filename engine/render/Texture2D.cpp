/*
 * Turns image files, raw pixels and empty render targets into GL textures, and rebuilds them after
 * a context loss. Each source is recorded at init with what a rebuild needs: a path, a pixel copy
 * or a clear colour. File textures start as a clear placeholder that fillPending replaces, even
 * when the pixels are already at hand. Uploads get a fresh bound name from makeName before storing
 * pixels and end in setSampling. Decoding makes no GL calls here, so it can run on a worker, while
 * uploads need the context current.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ResourceLookup.h"

namespace engine {

namespace {
// Never destroyed: textures held by other statics die during exit and still unregister.
std::vector<Texture2D*>& registry() {
    static auto* textures = new std::vector<Texture2D*>();
    return *textures;
}

HostImages& hostImages() {
    static auto* images = new HostImages();
    return *images;
}

// Premultiplying comes before packing, so colours are multiplied at full precision and only then
// cut to the packed format's fewer bits.
bool decodeFile(const std::string& fullPath, FileAlpha alpha, Image& image, PixelFormat format) {
    std::string bytes;
    if (!readResource(fullPath, bytes)) {
        ENGINE_LOG_ERROR("texture: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    std::string error;
    if (!decodeImage(bytes, image, &error)) {
        ENGINE_LOG_ERROR("texture: cannot decode \"%s\": %s", fullPath.c_str(), error.c_str());
        return false;
    }
    if (alpha == FileAlpha::Straight) premultiplyAlpha(image);
    packImage(image, format);
    return true;
}

}  // namespace

// Replaces both callbacks together; a default HostImages turns the host off, since decodeImageFile
// tests each function before calling it.
void setHostImages(HostImages images) { hostImages() = std::move(images); }

bool decodeImageFile(const std::string& fullPath, FileAlpha alpha, Image& image,
                     PixelFormat format) {
    const HostImages& host = hostImages();
    HostImage held;
    // The cheap tests come first, so `find` is not called for packed formats. A held picture that
    // is straight and not opaque still goes to decodeFile, because its colours need multiplying.
    if (format == PixelFormat::RGBA8888 && host.find && host.upload && host.find(fullPath, held) &&
        held.width > 0 && held.height > 0 && (held.opaque || alpha == FileAlpha::Premultiplied)) {
        image = Image();
        image.width = held.width;
        image.height = held.height;
        image.heldByHost = true;
        return true;
    }
    return decodeFile(fullPath, alpha, image, format);
}

// This is the registry itself, not a copy: creating or destroying a texture while iterating over
// it invalidates the iteration.
const std::vector<Texture2D*>& Texture2D::liveTextures() { return registry(); }

Texture2D::Texture2D() { registry().push_back(this); }

Texture2D::~Texture2D() {
    auto& textures = registry();
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    release_gl();
}

// The state cache forgets the name before GL deletes it, because GL may hand the same number out
// again and a stale entry would make that texture look already bound. Without a live context only
// the bookkeeping is done. Zeroing the name makes a second call harmless.
void Texture2D::release_gl() {
    if (!m_name) return;
    noteTextureContentChanged(m_name);
    glStateCache().forgetTexture(m_name);
    if (isGLContextAlive()) glDeleteTextures(1, &m_name);
    m_name = 0;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath, FileAlpha alpha,
                                     PixelFormat format) {
    return createAutoreleasedBy<Texture2D>(&Texture2D::initWithFile, fullPath, alpha, format);
}

Texture2D* Texture2D::createWithDecodedFile(const std::string& fullPath, FileAlpha alpha,
                                            const Image& image) {
    return createAutoreleasedBy<Texture2D>(&Texture2D::initWithDecodedFile, fullPath, alpha, image);
}

Texture2D* Texture2D::createPending(const std::string& fullPath, FileAlpha alpha,
                                    PixelFormat format, int width, int height) {
    return createAutoreleasedBy<Texture2D>(&Texture2D::initPending, fullPath, alpha, format, width,
                                           height);
}

Texture2D* Texture2D::createWithPixels(const std::uint8_t* rgba, int width, int height) {
    return createAutoreleasedBy<Texture2D>(&Texture2D::initWithPixels, rgba, width, height);
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    return createAutoreleasedBy<Texture2D>(&Texture2D::initRenderTarget, width, height);
}

bool Texture2D::initWithFile(const std::string& fullPath, FileAlpha alpha, PixelFormat format) {
    Image image;
    if (!decodeImageFile(fullPath, alpha, image, format)) return false;
    return initWithDecodedFile(fullPath, alpha, image);
}

// Passing initPending does not mean the image fits: with a GL limit of 4096, an 8192 x 8192 image
// gets its 1 x 1 placeholder, then fails in fillPending when makeName sees the real size.
bool Texture2D::initWithDecodedFile(const std::string& fullPath, FileAlpha alpha,
                                    const Image& image) {
    return initPending(fullPath, alpha, image.format, image.width, image.height) &&
           fillPending(&image);
}

bool Texture2D::initPending(const std::string& fullPath, FileAlpha alpha, PixelFormat format,
                            int width, int height) {
    if (width <= 0 || height <= 0) return false;
    m_source = Source::File;
    m_filePath = fullPath;
    m_fileAlpha = alpha;
    m_format = format;
    m_pending = true;
    // Until its pixels come it samples one clear pixel: a screen shown before them misses its
    // pictures for those frames rather than showing black boxes where they go.
    m_width = m_height = 1;
    // These four bytes are one RGBA8888 pixel, so the format is switched for this upload only. As
    // RGB565 the placeholder would have no alpha and would show black.
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    const PixelFormat keep = m_format;
    m_format = PixelFormat::RGBA8888;
    const bool made = upload(clear);
    m_format = keep;
    // The real size returns once the placeholder is stored, so layout and byteSize already count
    // the final image: 1024 x 1024 in RGBA8888 reports 4 MB while GL holds one pixel.
    m_width = width;
    m_height = height;
    return made;
}

bool Texture2D::fillPending(const Image* image) {
    if (!m_pending) return true;
    // Dropped before the upload, so a later call does nothing, whatever this one returns.
    m_pending = false;
    if (!image) {
        const std::vector<std::uint8_t> clear(byteSize(), 0);
        return upload(clear.data());
    }
    // The decoded image wins over the header: uploading with the old size or format would make GL
    // read the buffer with the wrong row length, or past its end.
    if (image->width != m_width || image->height != m_height || image->format != m_format) {
        ENGINE_LOG_WARNING("texture: \"%s\" decoded unlike its header (%dx%d)", m_filePath.c_str(),
                           image->width, image->height);
        m_width = image->width;
        m_height = image->height;
        m_format = image->format;
    }
    return uploadFile(*image);
}

bool Texture2D::initWithPixels(const std::uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    m_source = Source::Pixels;
    m_width = width;
    m_height = height;
    // The caller's buffer need not outlive this call. The cast makes the whole product
    // std::size_t, so large sizes do not overflow int.
    m_keptPixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    return upload(rgba);
}

bool Texture2D::initRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    m_source = Source::Target;
    m_width = width;
    m_height = height;
    m_bottomUp = true;
    return upload(nullptr);
}

bool Texture2D::upload(const std::uint8_t* rgba) {
    GL_DRIVER_SCOPE;
    if (!makeName()) return false;
    // Rows are tightly packed. An RGB565 row of 3 pixels is 6 bytes, but GL's default alignment of
    // 4 would step 8 and skew the image.
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    // The driver keeps the packed formats at two bytes a pixel (halving what a page costs).
    const GLenum layout = m_format == PixelFormat::RGB565 ? GL_RGB : GL_RGBA;
    const GLenum type = m_format == PixelFormat::RGBA4444 ? GL_UNSIGNED_SHORT_4_4_4_4
                        : m_format == PixelFormat::RGB565 ? GL_UNSIGNED_SHORT_5_6_5
                                                          : GL_UNSIGNED_BYTE;
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, layout, m_width, m_height, 0, layout, type, rgba));
    setSampling();
    return true;
}

bool Texture2D::uploadFile(const Image& image) {
    if (!image.heldByHost) return upload(image.rgba.data());
    {
        // The inner block ends the driver scope before the fallback decodes the file.
        GL_DRIVER_SCOPE;
        if (!makeName()) return false;
        if (hostImages().upload(m_filePath, m_name)) {
            setSampling();
            return true;
        }
    }
    ENGINE_LOG_WARNING("texture: the host could not upload \"%s\"; decoding it",
                       m_filePath.c_str());
    Image decoded;
    // decodeFile, not decodeImageFile, which could offer the host's picture again without pixels.
    // The upload that follows replaces the name made for the failed attempt.
    if (!decodeFile(m_filePath, m_fileAlpha, decoded, m_format)) return false;
    m_width = decoded.width;
    m_height = decoded.height;
    return upload(decoded.rgba.data());
}

// The size check precedes release_gl, so a refused size leaves the current name in place. A limit
// that reads as 0 is taken as unknown and skips the check.
bool Texture2D::makeName() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (m_width > maxSize || m_height > maxSize)) {
        ENGINE_LOG_ERROR("texture: %dx%d exceeds the GL limit %d", m_width, m_height, maxSize);
        return false;
    }
    release_gl();
    GL_CHECK(glGenTextures(1, &m_name));
    // A name deleted behind the engine's back may come again: it shows other pixels now.
    noteTextureContentChanged(m_name);
    glStateCache().bindTexture2D(m_name);
    return true;
}

void Texture2D::setSampling() {
    // Clamp and no mipmaps: the only way non-power-of-two sizes work on ES 2.0.
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    // Read from m_smooth, so a filter chosen earlier survives a fill or reload, which start from a
    // new name with GL's defaults.
    GLint filter = m_smooth ? GL_LINEAR : GL_NEAREST;
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
}

bool Texture2D::reload() {
    // The old name belonged to the lost context; deleting it now could hit a new texture.
    glStateCache().forgetTexture(m_name);
    // With the name at zero, makeName's release_gl has nothing to delete. A pending texture gets
    // its real pixels here, so a fillPending arriving later is ignored.
    m_name = 0;
    m_pending = false;
    switch (m_source) {
        case Source::File: {
            Image image;
            if (!decodeImageFile(m_filePath, m_fileAlpha, image, m_format)) return false;
            if (image.width != m_width || image.height != m_height) {
                ENGINE_LOG_WARNING("texture: \"%s\" changed size on reload", m_filePath.c_str());
                m_width = image.width;
                m_height = image.height;
            }
            return uploadFile(image);
        }
        case Source::Pixels: return upload(m_keptPixels.data());
        case Source::Target: {
            // Drawn content is lost, so only the storage returns; a target that was merely cleared
            // is refilled with its colour, four bytes a pixel.
            if (!m_hasClearColor) return upload(nullptr);
            std::vector<std::uint8_t> filled(static_cast<std::size_t>(m_width) * m_height * 4);
            for (std::size_t i = 0; i < filled.size(); i += 4)
                std::copy(m_clearColor, m_clearColor + 4, &filled[i]);
            return upload(filled.data());
        }
        case Source::None: return false;
    }
    return false;
}

void Texture2D::markClearedTo(const float color[4]) {
    m_hasClearColor = true;
    for (int i = 0; i < 4; ++i) {
        // Clamped, then rounded to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 255.
        float c = color[i] < 0 ? 0 : color[i] > 1 ? 1 : color[i];
        m_clearColor[i] = static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
}

void Texture2D::setAntiAliasTexParameters() {
    // Recorded even without a GL name, so the next upload applies it through setSampling.
    m_smooth = true;
    if (!m_name) return;
    noteTextureContentChanged(m_name);
    glStateCache().bindTexture2D(m_name);
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
}

void Texture2D::setAliasTexParameters() {
    m_smooth = false;
    if (!m_name) return;
    // The pixels stay the same, but whatever was drawn from this name would now look different, so
    // it counts as a content change.
    noteTextureContentChanged(m_name);
    glStateCache().bindTexture2D(m_name);
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
}

}  // namespace engine
