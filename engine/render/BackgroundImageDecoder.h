#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Decodes image files on worker threads while the GL thread draws; the GL thread takes the
/// results and uploads them (GL calls never leave it).
///
/// A job is queued, then decoding, then done. take() on a queued job decodes it on the
/// caller's thread at once, on one being decoded it waits for the worker: a request never
/// waits behind the rest of the queue. Stopping (or destroying) drops what is still queued
/// and joins the workers.
class BackgroundImageDecoder {
public:
    struct Job {
        std::string key;       // the caller's name for it (a resource name)
        std::string fullPath;  // resolved on the GL thread
        FileAlpha alpha = FileAlpha::Straight;
        PixelFormat format = PixelFormat::RGBA8888;  // what the pixels are packed into
    };
    struct Result {
        std::string key;
        std::string fullPath;
        FileAlpha alpha = FileAlpha::Straight;
        bool ok = false;
        Image image;
    };

    BackgroundImageDecoder() = default;
    ~BackgroundImageDecoder();
    BackgroundImageDecoder(const BackgroundImageDecoder&) = delete;
    BackgroundImageDecoder& operator=(const BackgroundImageDecoder&) = delete;

    /// Queues `jobs` and starts `threads` workers (at least one). Returns false, doing
    /// nothing, while an earlier start still has jobs.
    bool start(std::vector<Job> jobs, int threads);
    /// Queues the `jobs` whose keys are not among the jobs not yet taken, busy or not, with up
    /// to `threads` workers running (at least one while jobs are queued).
    void add(std::vector<Job> jobs, int threads);
    /// True while jobs are queued, being decoded or finished and not yet taken.
    bool isBusy() const;
    /// Whether `key` is among the jobs not yet taken.
    bool has(const std::string& key) const;
    /// The result of `key`, decoded here if no worker has begun it, waited for if one has.
    /// False when `key` is not a job (or was taken already).
    bool take(const std::string& key, Result& result);
    /// The same; while it waits for a worker, every other finished result is handed to
    /// `whileWaiting` (on this thread, the decoder unlocked), so the caller can upload those
    /// meanwhile instead of idling.
    bool take(const std::string& key, Result& result,
              const std::function<void(Result&)>& whileWaiting);
    /// Every finished result not yet taken; waits for nothing.
    std::vector<Result> takeFinished();
    /// The earliest queued of the finished results not yet taken, if any; waits for nothing.
    bool takeOneFinished(Result& result);
    /// Drops the queued jobs and the untaken results, and joins the workers.
    void stop();

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        Job job;
        State state = State::Queued;
        Result result;
    };
    void work();
    // With the lock held: starts workers until `threads` run (no more than there are jobs).
    void startWorkers(int threads);
    // With the lock held: removes and returns every finished result.
    std::vector<Result> takeDoneLocked();
    void joinWorkers();
    static void decode(const Job& job, Result& result);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::vector<std::thread> m_workers;
    int m_running = 0;  // workers not yet returned from work()
    bool m_stopping = false;
};

}  // namespace engine
