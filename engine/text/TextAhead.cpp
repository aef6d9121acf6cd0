/*
 * Passes text requests to one helper thread and hands the finished pictures back. rasterize()
 * queues a weak handle; then either the worker loop or take(), whichever first moves the text from
 * Queued to Rasterising under the queue's mutex, runs it with the mutex released. The other side
 * sees the changed state and skips the text or waits for it. One condition variable serves both
 * directions: new work and shutdown wake the worker, a finished text wakes a waiting taker.
 */
#include "engine/text/TextAhead.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/system/Threads.h"

namespace engine {

// One helper thread for every label: texts are small, and one thread keeps one set of
// FreeType faces.
class TextAheadQueue {
public:
    static TextAheadQueue& instance() {
        static TextAheadQueue queue;
        return queue;
    }

    ~TextAheadQueue() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
        }
        // The worker may be in the middle of a text; join() waits for that one, and the cleared
        // queue gives it no other.
        m_changed.notify_all();
        if (m_worker.joinable()) m_worker.join();
    }

    void add(const std::shared_ptr<TextAhead>& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A text refused here stays Queued, so take() rasterises it on the caller's thread.
        if (!kThreadsAvailable || m_stopping) return;
        m_queue.push_back(text);
        if (!m_worker.joinable()) m_worker = std::thread([this] { work(); });
        m_changed.notify_all();
    }

    bool take(TextAhead& text, TextBitmap& bitmap) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (text.m_state == TextAhead::State::Queued) {
            text.m_state = TextAhead::State::Rasterising;
            lock.unlock();
            text.run();
            lock.lock();
            text.m_state = TextAhead::State::Done;
        }
        m_changed.wait(lock, [&] { return text.m_state != TextAhead::State::Rasterising; });
        if (text.m_state == TextAhead::State::Taken) return false;
        text.m_state = TextAhead::State::Taken;
        bitmap = std::move(text.m_bitmap);
        // run() stores the reason instead of logging it, so the message comes from the thread that
        // takes the picture.
        if (!text.m_problem.empty()) ENGINE_LOG_ERROR("%s", text.m_problem.c_str());
        return text.m_ok;
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            if (m_queue.empty()) {
                m_changed.wait(lock);
                continue;
            }
            std::shared_ptr<TextAhead> text = m_queue.front().lock();
            m_queue.pop_front();
            // take() leaves its entry in the queue, so the worker can meet a text that is already
            // being rasterised, done or taken.
            if (!text || text->m_state != TextAhead::State::Queued) continue;
            text->m_state = TextAhead::State::Rasterising;
            lock.unlock();
            text->run();
            lock.lock();
            text->m_state = TextAhead::State::Done;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Not owned: a text nobody holds any more is skipped.
    std::deque<std::weak_ptr<TextAhead>> m_queue;
    std::thread m_worker;
    bool m_stopping = false;
};

std::shared_ptr<TextAhead> TextAhead::rasterize(TextRequest request) {
    auto text = std::make_shared<TextAhead>(std::move(request));
    TextAheadQueue::instance().add(text);
    return text;
}

bool TextAhead::take(TextBitmap& bitmap) { return TextAheadQueue::instance().take(*this, bitmap); }

void TextAhead::run() {
    const TextRequest& r = m_request;
    m_ok = rasterizeTextQuietly(r.text, r.fontPath, r.fontSize, r.dimensions, r.horizontal,
                                r.vertical, m_bitmap, &m_problem);
}

}  // namespace engine
