/*
 * Backs SerialExecutor with one std::thread that takes posted jobs from a mutex-guarded deque in
 * arrival order and runs them one at a time. Each time the deque is found empty right after a job,
 * the registered idle tasks run under their own mutex. The constructor starts the thread, and the
 * destructor sets m_stopping, wakes the loop and joins it. The loop returns only once stopping is
 * set and the queue is empty.
 */
#include "app/SerialExecutor.h"

// m_thread is declared last in the class, so the mutexes, queue and flags that loop() touches are
// already constructed when the thread starts.
SerialExecutor::SerialExecutor(QString name)
    : m_name(std::move(name))
    , m_thread([this] { loop(); })
{
}

SerialExecutor::~SerialExecutor()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under m_mutex so the wait predicate in loop() cannot miss it between
        // checking and sleeping.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool SerialExecutor::isCurrentThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialExecutor::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

int SerialExecutor::addIdleTask(std::function<void()> task)
{
    std::lock_guard lock(m_idleMutex);
    // Ids start at 1, only grow and are never reused, so removing a stale id matches nothing.
    const int id = ++m_nextIdleId;
    m_idleTasks.emplace_back(id, std::move(task));
    return id;
}

void SerialExecutor::removeIdleTask(int id)
{
    std::lock_guard lock(m_idleMutex);
    std::erase_if(m_idleTasks, [id](const auto& entry) { return entry.first == id; });
}

void SerialExecutor::runIdleTasks()
{
    // The idle mutex is held while the tasks run, which is what makes removeIdleTask block until a
    // running task has returned.
    std::lock_guard lock(m_idleMutex);
    for (const auto& [id, task] : m_idleTasks) {
        try {
            task();
        } catch (...) {
            // Idle work is an optimisation; a failure waits for the next idle moment.
        }
    }
}

void SerialExecutor::loop()
{
    for (;;) {
        std::function<void()> job;
        bool idle = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Drain what was queued before stopping, so no caller is left waiting.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
        {
            std::lock_guard lock(m_mutex);
            // Emptiness is checked after the job, so a job posted in the meantime puts off the
            // idle tasks until the queue drains again.
            idle = m_jobs.empty();
        }
        if (idle)
            runIdleTasks();
    }
}
