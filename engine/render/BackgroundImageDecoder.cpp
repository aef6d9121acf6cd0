/*
 * Keeps a list of image jobs that worker threads decode in queue order while the owner collects
 * the results by key or as they finish. An entry moves from Queued to Decoding to Done under
 * m_mutex, which also guards the worker count and the stop flag; the decoding itself runs
 * unlocked. Workers leave once nothing is queued, so start() and add() launch new ones as needed.
 * Waiting callers sleep on m_changed, which a worker signals after storing a result.
 */
#include "engine/render/BackgroundImageDecoder.h"

#include <algorithm>
#include <utility>

#include "engine/system/Threads.h"

namespace engine {

// A std::thread destroyed while still joinable ends the process, and the workers use this object,
// so they have to be joined first.
BackgroundImageDecoder::~BackgroundImageDecoder() { stop(); }

// Touches no member, so workers and take() can both run it without the lock. A failed decode still
// yields a result, with ok false.
void BackgroundImageDecoder::decode(const Job& job, Result& result) {
    result.key = job.key;
    result.fullPath = job.fullPath;
    result.alpha = job.alpha;
    result.ok = decodeImageFile(job.fullPath, job.alpha, result.image, job.format);
}

bool BackgroundImageDecoder::start(std::vector<Job> jobs, int threads) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Finished results nobody has taken count as entries too, so they also block a new start.
        if (!m_entries.empty()) return false;
    }
    // Workers of an earlier start that ran dry are still to be joined.
    joinWorkers();
    if (jobs.empty()) return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    for (Job& job : jobs) m_entries.push_back(Entry{std::move(job), State::Queued, {}});
    startWorkers(threads);
    return true;
}

void BackgroundImageDecoder::add(std::vector<Job> jobs, int threads) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Job& job : jobs) {
        const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) { return e.job.key == job.key; });
        if (!known) m_entries.push_back(Entry{std::move(job), State::Queued, {}});
    }
    startWorkers(threads);
}

void BackgroundImageDecoder::startWorkers(int threads) {
    // Without threads every job stays queued until take() decodes it on the caller's thread.
    if (!kThreadsAvailable) return;
    const auto queued =
        static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                       [](const Entry& e) { return e.state == State::Queued; }));
    // Threads 4 with 2 queued gives 2; threads 0 with 3 queued gives 1. Workers already running
    // count towards this number, since they come back for queued jobs after their current one.
    const int wanted = std::min(std::max(1, threads), queued);
    // Counted here under the lock rather than by the new thread, so a second call before that
    // thread gets going does not start too many.
    for (; m_running < wanted; ++m_running) m_workers.emplace_back([this] { work(); });
}

void BackgroundImageDecoder::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        auto next = std::find_if(m_entries.begin(), m_entries.end(),
                                 [](const Entry& e) { return e.state == State::Queued; });
        // The lock stays held from this search to the decrement below, so add() cannot queue a job
        // in between and count on a worker that is leaving.
        if (next == m_entries.end()) break;
        next->state = State::Decoding;
        // A copy, because the vector may shift or reallocate while unlocked, and the entry must
        // keep its key for has() and take().
        Job job = next->job;
        lock.unlock();
        Result result;
        decode(job, result);
        lock.lock();
        // The entry may have moved (others were taken) but not gone: only Done ones are taken.
        auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& e) { return e.job.key == job.key; });
        if (entry != m_entries.end()) {
            entry->result = std::move(result);
            entry->state = State::Done;
        }
        // Callers may be waiting for different keys on this one condition, so all of them wake and
        // look again.
        m_changed.notify_all();
    }
    --m_running;
}

bool BackgroundImageDecoder::isBusy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_entries.empty();
}

bool BackgroundImageDecoder::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.job.key == key; });
}

bool BackgroundImageDecoder::take(const std::string& key, Result& result) {
    return take(key, result, nullptr);
}

bool BackgroundImageDecoder::take(const std::string& key, Result& result,
                                  const std::function<void(Result&)>& whileWaiting) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto find = [&] {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.job.key == key; });
    };
    auto entry = find();
    if (entry == m_entries.end()) return false;
    if (entry->state == State::Queued) {
        // Nobody has begun it: decoding it here beats waiting behind the queue.
        Job job = std::move(entry->job);
        // Erased before unlocking, so no worker can pick up the same job.
        m_entries.erase(entry);
        lock.unlock();
        decode(job, result);
        return true;
    }
    for (;;) {
        // Searched afresh on each pass: the list may have changed during the wait or the
        // callbacks, which invalidates iterators.
        entry = find();
        if (entry == m_entries.end()) return false;
        if (entry->state == State::Done) {
            result = std::move(entry->result);
            m_entries.erase(entry);
            return true;
        }
        // The awaited entry is not done, so none of these is it.
        std::vector<Result> others;
        if (whileWaiting) others = takeDoneLocked();
        if (others.empty()) {
            m_changed.wait(lock);
            continue;
        }
        // Unlocked so that workers can store results and the callback may call the decoder. The
        // loop then checks the state again before sleeping, since a notification may have passed
        // meanwhile.
        lock.unlock();
        for (Result& other : others) whileWaiting(other);
        lock.lock();
    }
}

std::vector<BackgroundImageDecoder::Result> BackgroundImageDecoder::takeFinished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return takeDoneLocked();
}

std::vector<BackgroundImageDecoder::Result> BackgroundImageDecoder::takeDoneLocked() {
    std::vector<Result> finished;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->state == State::Done) {
            finished.push_back(std::move(it->result));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return finished;
}

bool BackgroundImageDecoder::takeOneFinished(Result& result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto done = std::find_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return e.state == State::Done; });
    if (done == m_entries.end()) return false;
    result = std::move(done->result);
    m_entries.erase(done);
    return true;
}

void BackgroundImageDecoder::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Jobs being decoded finish into entries nobody takes; they are dropped after the join.
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const Entry& e) { return e.state == State::Queued; }),
                        m_entries.end());
    }
    // Joined without the lock, because a worker needs it to store its result and return.
    joinWorkers();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    // Cleared so that workers of a later start() or add() do not quit at once.
    m_stopping = false;
}

// Blocks until the workers return; calling it with m_mutex held would deadlock.
void BackgroundImageDecoder::joinWorkers() {
    for (std::thread& worker : m_workers) {
        if (worker.joinable()) worker.join();
    }
    m_workers.clear();
}

}  // namespace engine
