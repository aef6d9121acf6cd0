// The browser's minimal peer for the start-up figure: a WebGL 1 canvas that draws one textured
// quad in its first animation frame, as small as a page that shows a picture can be.

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

namespace {

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Shaders, texture and vertex buffer are all built inside this one callback, so their cost counts
// towards the first frame. Returning EM_FALSE ends the animation frame loop.
EM_BOOL draw(double, void*) {
    static bool drawn = false;
    if (drawn) return EM_FALSE;
    drawn = true;
    GLuint program = glCreateProgram();
    // The vertex shader derives the texture coordinate from the position: corners at -0.8 and 0.8
    // become 0.1 and 0.9, so the quad shows the middle 80% of the picture.
    glAttachShader(program,
                   compile(GL_VERTEX_SHADER,
                           "attribute vec2 p; varying vec2 t;"
                           "void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER,
                                    "precision mediump float; varying vec2 t; uniform sampler2D s;"
                                    "void main() { gl_FragColor = texture2D(s, t); }"));
    // Must precede glLinkProgram, which fixes attribute locations; index 0 is the one enabled and
    // pointed at the buffer below.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    std::vector<std::uint8_t> pixels(256 * 256 * 4);
    for (int i = 0; i < 256 * 256; ++i) {
        // Checkerboard of 32-pixel squares: pixel 40 lies in column 40, row 0, giving 1 + 0, which
        // is odd and therefore dark.
        const bool light = ((i % 256) / 32 + (i / 256) / 32) % 2 == 0;
        pixels[i * 4 + 0] = light ? 240 : 40;
        pixels[i * 4 + 1] = light ? 140 : 90;
        pixels[i * 4 + 2] = 40;
        pixels[i * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Strip order: lower left, lower right, upper left, upper right.
    const float quad[] = {-0.8f, -0.8f, 0.8f, -0.8f, -0.8f, 0.8f, 0.8f, 0.8f};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Read once the draw calls are issued, without waiting for the GPU to finish them.
    EM_ASM({ window.cfFirstFrameMs = performance.now(); });
    return EM_FALSE;
}

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.antialias = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return 1;
    emscripten_webgl_make_context_current(context);
    emscripten_set_canvas_element_size("#canvas", 640, 1136);
    // Only registers draw; it runs after this call returns.
    emscripten_request_animation_frame_loop(draw, nullptr);
    return 0;
}
