/*
 * Mirrors the GL bindings, program and blend function set through it, and calls GL only when the
 * requested value differs. A change made directly in GL leaves the mirror stale until it is
 * invalidated.
 */
#include "engine/render/GLStateCache.h"

namespace engine {

void GLStateCache::bindTexture2D(GLuint texture) {
    if (texture == m_texture) return;
    m_texture = texture;
    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
}

void GLStateCache::forgetTexture(GLuint texture) {
    // GL may give a deleted name to a new texture. If it were still cached here, the new texture's
    // first bind would look redundant and be skipped.
    if (texture == m_texture) m_texture = kUnknown;
}

void GLStateCache::useProgram(GLuint program) {
    if (program == m_program) return;
    m_program = program;
    GL_CHECK(glUseProgram(program));
}

void GLStateCache::forgetProgram(GLuint program) {
    if (program == m_program) m_program = kUnknown;
}

void GLStateCache::blendFunc(BlendFunc blend) {
    if (m_blendKnown && blend == m_blend) return;
    // The flag is needed because the initial {0, 0} is itself a valid pair, GL_ZERO and GL_ZERO.
    if (!m_blendKnown) GL_CHECK(glEnable(GL_BLEND));
    m_blend = blend;
    m_blendKnown = true;
    GL_CHECK(glBlendFunc(blend.src, blend.dst));
}

void GLStateCache::bindArrayBuffer(GLuint buffer) {
    if (buffer == m_arrayBuffer) return;
    m_arrayBuffer = buffer;
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, buffer));
}

void GLStateCache::bindElementBuffer(GLuint buffer) {
    if (buffer == m_elementBuffer) return;
    m_elementBuffer = buffer;
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer));
}

void GLStateCache::invalidate() {
    m_texture = m_program = m_arrayBuffer = m_elementBuffer = kUnknown;
    m_blendKnown = false;
}

}  // namespace engine
