#pragma once

#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/text/TextAlignment.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

/// What rasterizeText takes, kept for a helper thread.
struct TextRequest {
    std::string text;
    std::string fontPath;
    float fontSize = 0;
    Size dimensions;
    TextAlignment horizontal = TextAlignment::Center;
    VerticalTextAlignment vertical = VerticalTextAlignment::Top;
};

/// A text rasterised ahead on a helper thread, so that the frame that makes a screen does not
/// rasterise the texts it shows only later.
///
/// A text is queued, then being rasterised, then done. take() on a queued text rasterises it
/// on the caller's thread at once, on one being rasterised it waits for the helper: a caller
/// never waits behind the rest of the queue. Dropping the last handle to a queued text drops
/// its work. Without threads every text waits for take().
class TextAhead {
public:
    /// Queues `request` for the helper thread (one, started on first use).
    static std::shared_ptr<TextAhead> rasterize(TextRequest request);

    /// The picture, as rasterizeText draws it. False (logged on this thread) when the font
    /// cannot be opened. The picture is handed over once; a second take returns false.
    bool take(TextBitmap& bitmap);

    /// Use rasterize().
    explicit TextAhead(TextRequest request) : m_request(std::move(request)) {}

private:
    friend class TextAheadQueue;
    enum class State { Queued, Rasterising, Done, Taken };
    void run();

    TextRequest m_request;
    State m_state = State::Queued;
    bool m_ok = false;
    TextBitmap m_bitmap;
    std::string m_problem;
};

}  // namespace engine
